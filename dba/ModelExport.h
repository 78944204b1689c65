#pragma once
// "화일저장" for the DBA windows whose lists are item models (the session
// and security managers): the rows the list shows, in its order and with its
// filter, go through the export dialog as a result grid's rows would.

#include <QString>
#include <functional>

class QAbstractItemModel;
class QDialog;
class QWidget;

namespace quarn::dba {

// Runs the export dialog over the model's rows; run shows the dialog (the
// default exec()s it). Returns false when the model has no rows.
bool saveModelRows(QWidget *parent, const QAbstractItemModel &model, const QString &title, const QString &subtitle, int valueRole = 0,
                   const std::function<int(QDialog *)> &run = {});

} // namespace quarn::dba
