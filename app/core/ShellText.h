#pragma once
// Small rules of the main window's shell that do not need a window: status
// bar hints, number display, colour references, themes, close-time
// transaction decisions.

#include <QString>
#include <array>

namespace quarn {

// Status bar widths of panels 0..5, in pixels: the least each takes; a panel
// whose text needs more grows to it.
constexpr int kStatusPanelWidths[6] = {20, 85, 101, 94, 58, 50};
// Right edges of panels 0..4 at those widths.
constexpr std::array<int, 5> kStatusPanelEdges = {20, 105, 206, 300, 358};

// The status bar's own hint for the mouse at x pixels from its left edge,
// given the right edges of panels 0..4; right of them lies the help area.
QString statusBarHintAt(int x, const std::array<int, 5> &panelEdges = kStatusPanelEdges);

// Counts and positions: "##,###,###,###,##0".
QString formatCount(qint64 n);
// Position panel texts.
QString editorPositionText(qint64 line, qint64 column, qint64 lineCount);
QString gridPositionText(qint64 recNo, qint64 recCount);

// Colours are colour references in blue-green-red order ($00BBGGRR).
constexpr quint32 rgbToColorRef(quint32 rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
constexpr quint32 colorRefToRgb(quint32 bgr) { return rgbToColorRef(bgr); }

struct ThemeColors {
  quint32 host;
  quint32 gradientStart;
  quint32 gradientEnd;
};
// General/Theme 0..5 (others: plain button face). window/buttonFace are the
// platform's colours as colour references; themeColor is General/ThemeColor.
ThemeColors themeColors(int theme, quint32 themeColor, quint32 window, quint32 buttonFace);

// What ending a session inside a transaction does (General/NoCommitModeTranstion).
enum class EndTransaction { Ask, Commit, Rollback };
EndTransaction endTransactionFor(int noCommitModeTransition);

// Keep-alive interval in milliseconds for General/ConnectPollingTime minutes; 0: off.
int keepAliveIntervalMs(int minutes);

} // namespace quarn
