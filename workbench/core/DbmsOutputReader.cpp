#include "workbench/core/DbmsOutputReader.h"

#include "db/Driver.h"
#include "db/Session.h"

namespace quarn {

void DbmsOutputReader::enable(Session *session) {
  session->run([](DriverConnection &c) {
    QList<Param> none;
    c.execute(QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(NULL); END;"), none);
  });
}

bool DbmsOutputReader::read(Session *session, const std::function<void(const QStringList &)> &lines, int batch,
                            bool skipWhenBusy) {
  if (!session || !session->isConnected())
    return false;
  if (skipWhenBusy && session->isBusy())
    return false;
  batch = qMax(1, batch);
  for (;;) {
    const QStringList got = session->run([batch](DriverConnection &c) {
      QList<Param> ps;
      Param text;
      text.name = QStringLiteral("LINES");
      text.direction = ParamDirection::Out;
      text.type = DataType::Varchar2;
      text.size = 32767;
      text.isArray = true;
      text.arraySize = batch;
      Param num;
      num.name = QStringLiteral("NUMLINES");
      num.direction = ParamDirection::InOut;
      num.type = DataType::Number;
      num.value = Value::integer(batch);
      ps << text << num;
      c.execute(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:LINES, :NUMLINES); END;"), ps);
      const qint64 n = ps[1].value.toInt();
      QStringList out;
      for (int k = 0; k < ps[0].array.size() && k < n; ++k)
        out << ps[0].array[k].toString();
      return out;
    });
    if (!got.isEmpty() && lines)
      lines(got);
    if (got.size() < batch)
      return true;
  }
}

} // namespace quarn
