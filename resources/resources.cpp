// Anchors the resource library; translations (:/i18n/quarn_en.qm) and icons
// are compiled in from resources/translations and resources/*.qrc.
namespace quarn {
int resourcesAnchor() { return 0; }
} // namespace quarn
