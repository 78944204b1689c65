// The Oracle Net codec against real server bytes and the protocol's edge values.
#include "db/RowStore.h"
#include "db/net/Charsets.h"
#include "db/net/NetCursor.h"
#include "db/net/OraValues.h"
#include "db/net/ResponseDecoder.h"
#include "db/net/TnsPacket.h"
#include "db/net/TtcMessages.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

using namespace quarn;
using namespace quarn::net;

namespace {

// Drops the spaces and decodes the rest as hex, so "01 05" gives the two bytes 0x01 0x05.
QByteArray hex(const char *h) { return QByteArray::fromHex(QByteArray(h).replace(' ', "")); }

// Loads a captured vector from the QUARN_NET_VECTORS directory as hex with newlines removed. A
// missing file aborts the whole run through qFatal rather than failing one test.
QByteArray vector(const QString &name) {
  QFile f(QStringLiteral(QUARN_NET_VECTORS "/") + name);
  if (!f.open(QIODevice::ReadOnly)) qFatal("missing vector %s", qPrintable(name));
  return QByteArray::fromHex(f.readAll().replace('\n', ""));
}

// The first line is a header and is skipped, as are blank lines; every other line is split on
// tabs.
QList<QStringList> tsv(const QString &name) {
  QFile f(QStringLiteral(QUARN_NET_VECTORS "/") + name);
  if (!f.open(QIODevice::ReadOnly)) qFatal("missing vector %s", qPrintable(name));
  QList<QStringList> rows;
  const QList<QByteArray> lines = f.readAll().split('\n');
  for (int i = 1; i < lines.size(); ++i)
    if (!lines[i].trimmed().isEmpty()) rows.append(QString::fromUtf8(lines[i]).split(QLatin1Char('\t')));
  return rows;
}

// Capabilities used to decode the captured 23ai responses: field version FieldVersion23_4 with LOB
// prefetch on.
TtcCaps caps23ai() {
  TtcCaps c;
  c.fieldVersion = FieldVersion23_4;
  c.lobPrefetch = true;
  return c;
}

// The TTC payload of a captured DATA packet (4-byte length form).
QByteArray dataPayload(const QByteArray &packet) {
  // Any packet type other than DATA aborts the run, since the vectors passed here must all be DATA
  // packets.
  const Packet p = parsePacket(packet, true);
  if (p.type != PacketType::Data) qFatal("not a DATA packet");
  return p.dataPayload();
}

// NUMBER bytes of decimal text the plain way (digit string, pair alignment,
// rounding at 40 digits), to hold the allocation-free encoder against; an
// empty result for text that is no number, "overflow" beyond 1E126.
QByteArray plainNumber(const QByteArray &text) {
  // number = 0.digits × 10^point. For example "123.456" gives digits "123456" and point 3.
  const QByteArray t = text.trimmed();
  static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
  const auto m = re.match(QString::fromLatin1(t));
  // A sign or exponent with no digits on either side of the point, such as "." or "e5", is no
  // number. "1e" already fails the pattern, which needs exponent digits.
  if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return QByteArray();
  const bool negative = m.captured(1) == QLatin1String("-");
  std::string digits = QString(m.captured(2) + m.captured(3)).toStdString();
  // The exponent is clamped to ±100000 so "1e999999999" cannot overflow point yet still lands
  // outside the range.
  qint64 point = m.captured(2).size() + qBound(qint64(-100000), qint64(m.captured(4).toLongLong()), qint64(100000));
  while (!digits.empty() && digits.front() == '0') {
    digits.erase(0, 1);
    --point;
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Repeats until stable, because rounding and the zero-stripping after it can change point's
  // parity. Worked case, 41 nines: point 41 is odd, so a '0' goes in front and point becomes 42.
  // Digit 40 is '9', so it rounds up, the carry stops at the leading '0', and stripping leaves "1"
  // with point 42. The next pass breaks, the pad gives "10", exp100 is 21 and the exponent byte is
  // 0xD5, and pair 10 becomes 0x0b: "d5 0b".
  for (;;) {
    if (digits.empty()) return hex("80");
    // An even point makes each pair of digits one base-100 digit.
    if (point % 2 != 0) {
      digits.insert(0, "0");
      ++point;
    }
    if (digits.size() <= 40) break;
    // Rounds half up on the 41st digit. Because the odd-point '0' is counted, in "1" + 39 zeros +
    // "5" the rounding digit is a '0' and the 5 is dropped.
    const bool up = digits[40] >= '5';
    digits.resize(40);
    if (up) {
      int k = 39;
      while (k >= 0 && digits[size_t(k)] == '9') digits[size_t(k--)] = '0';
      // All 40 kept digits were nines, so the carry becomes a new leading digit and point moves up
      // one.
      if (k < 0) {
        digits.insert(0, "1");
        ++point;
      } else {
        ++digits[size_t(k)];
      }
    }
    while (!digits.empty() && digits.front() == '0') {
      digits.erase(0, 1);
      --point;
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
  if (digits.size() % 2) digits.push_back('0');
  const qint64 exp100 = point / 2;
  // Exponents of 100 above 63 overflow, and those below -64 round to zero. "41 nines e85" carries
  // to "1" with point 127, the parity pass moves it to 128, exp100 is 64, and the result is
  // overflow.
  if (exp100 > 63) return "overflow";
  if (exp100 < -64) return hex("80");
  const quint8 expByte = quint8(0xC0 + exp100);
  // Negative numbers complement the exponent byte and store each pair d as 101 - d. Example -1:
  // exponent 0xC1 becomes 0x3E and pair 01 becomes 0x64, giving "3e 64 66".
  QByteArray out(1, char(negative ? quint8(~expByte) : expByte));
  for (size_t i = 0; i < digits.size(); i += 2) {
    const int d = (digits[i] - '0') * 10 + (digits[i + 1] - '0');
    out.append(char(negative ? 101 - d : d + 1));
  }
  // The terminator byte 102 follows a negative mantissa only while the form is shorter than 21
  // bytes, so no form from here exceeds 21 bytes.
  if (negative && out.size() < 21) out.append(char(102));
  return out;
}

// encodeNumberInto's result in plainNumber's terms.
QByteArray encodedInPlace(const QByteArray &text) {
  // Maps the in-place encoder's invalid and overflow results to plainNumber's empty and "overflow"
  // forms so the two compare directly.
  char b[kMaxNumberBytes];
  const int n = encodeNumberInto(text.constData(), text.size(), b);
  if (n == NumberInvalid) return QByteArray();
  if (n == NumberOverflow) return "overflow";
  return QByteArray(b, n);
}

} // namespace

// Each slot ending in _data fills the rows that the slot of the same name without the suffix runs
// once per row, by the QtTest data-driven convention.
class TestNetCodec : public QObject {
  Q_OBJECT
private slots:
  void integerForms_data();
  void integerForms();
  void integerReaderRejects_data();
  void integerReaderRejects();
  void clrChunked();
  void number_data();
  void number();
  void numberBind_data();
  void numberBind();
  void numberVectors();
  void numberRejects_data();
  void numberRejects();
  void numberInPlace_data();
  void numberInPlace();
  void numberInPlaceRandom();
  void numberText_data();
  void numberText();
  void dateTimes_data();
  void dateTimes();
  void timestampTz();
  void intervals();
  void ieeeOrdering();
  void rowIdVectors();
  void charsets_data();
  void charsets();
  void packetFraming();
  void packetParserRejects_data();
  void packetParserRejects();
  void acceptVectors();
  void connectRoundTrip();
  void controlVector();
  void authChallengeVector();
  void authPhaseTwoVector();
  void selectVectors();
  void logoffVector();
  void truncatedVectorsFailCleanly();
  void corruptedVectorsNeverCrash();
  void executeRequestRoundTrip_data();
  void executeRequestRoundTrip();
  void authRequestUserForms();
  void describeScaleFollowsRepresentation();
  void errorInfoRoundTrip();
  void outBindsDecode();
  void bitVectorRepeatsColumns();
  void rowDecoderRepeats_data();
  void rowDecoderRepeats();
};

void TestNetCodec::integerForms_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<qint64>("value");
  QTest::addColumn<QByteArray>("wire");
  // Wire form: a length byte and then the big-endian magnitude. Zero is the lone byte 00, and a
  // set high bit in the length byte marks a negative value, so -300 is "82 01 2c".
  QTest::newRow("ub4 0") << "ub4" << qint64(0) << hex("00");
  QTest::newRow("ub4 5") << "ub4" << qint64(5) << hex("01 05");
  QTest::newRow("ub4 300") << "ub4" << qint64(300) << hex("02 01 2c");
  QTest::newRow("ub4 max") << "ub4" << qint64(0xFFFFFFFF) << hex("04 ff ff ff ff");
  QTest::newRow("ub2 65535") << "ub2" << qint64(65535) << hex("02 ff ff");
  // This row expects all eight magnitude bytes of 2^40, leading zeros included.
  QTest::newRow("ub8 2^40") << "ub8" << (qint64(1) << 40) << hex("08 00 00 01 00 00 00 00 00");
  QTest::newRow("sb2 -127") << "sb2" << qint64(-127) << hex("81 7f");
  QTest::newRow("sb4 -300") << "sb4" << qint64(-300) << hex("82 01 2c");
  QTest::newRow("sb1 universal -127") << "sb1" << qint64(-127) << hex("81 7f");
  // With the fixed sb1 form the value is one two's-complement byte, 0x81 for -127, with no length
  // byte.
  QTest::newRow("sb1 oracle -127") << "sb1fixed" << qint64(-127) << hex("81");
  QTest::newRow("sb8 min+1") << "sb8" << qint64(-9223372036854775807ll) << hex("88 7f ff ff ff ff ff ff ff");
}

void TestNetCodec::integerForms() {
  QFETCH(QString, kind);
  QFETCH(qint64, value);
  QFETCH(QByteArray, wire);
  TtcCaps caps;
  // Only the sb1fixed rows change the caps; all other rows use the default TtcCaps.
  if (kind == QLatin1String("sb1fixed")) caps.sb1 = IntRep::Fixed;
  TtcWriter w(&caps);
  if (kind == "ub2") w.ub2(quint16(value));
  else if (kind == "ub4") w.ub4(quint32(value));
  else if (kind == "ub8") w.ub8(quint64(value));
  else if (kind == "sb2") w.sb2(qint16(value));
  else if (kind == "sb4") w.sb4(qint32(value));
  else if (kind == "sb8") w.sb8(value);
  else w.sb1(qint8(value));
  // Hex with spaces makes a mismatch readable byte by byte.
  QCOMPARE(w.data().toHex(' '), wire.toHex(' '));
  TtcReader r(wire, &caps);
  qint64 back;
  if (kind == "ub2") back = r.ub2();
  else if (kind == "ub4") back = r.ub4();
  else if (kind == "ub8") back = qint64(r.ub8());
  else if (kind == "sb2") back = r.sb2();
  else if (kind == "sb4") back = r.sb4();
  else if (kind == "sb8") back = r.sb8();
  else back = r.sb1();
  QCOMPARE(back, value);
  // atEnd proves the reader consumed exactly the bytes that were written, with nothing left over.
  QVERIFY(r.atEnd());
}

void TestNetCodec::integerReaderRejects_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QByteArray>("wire");
  // Lengths wider than the type, a sign bit on an unsigned type, too few bytes after the length,
  // and no bytes at all must each raise ProtocolError.
  QTest::newRow("ub2 with 3 bytes") << "ub2" << hex("03 01 02 03");
  QTest::newRow("ub4 with 5 bytes") << "ub4" << hex("05 01 02 03 04 05");
  QTest::newRow("negative ub4") << "ub4" << hex("81 01");
  QTest::newRow("ub4 truncated") << "ub4" << hex("04 01 02");
  QTest::newRow("empty") << "ub2" << QByteArray();
  QTest::newRow("sb1 too wide") << "sb1" << hex("02 00 01");
}

void TestNetCodec::integerReaderRejects() {
  QFETCH(QString, kind);
  QFETCH(QByteArray, wire);
  TtcReader r(wire);
  if (kind == "ub2") QVERIFY_THROWS_EXCEPTION(ProtocolError, r.ub2());
  else if (kind == "ub4") QVERIFY_THROWS_EXCEPTION(ProtocolError, r.ub4());
  else QVERIFY_THROWS_EXCEPTION(ProtocolError, r.sb1());
}

void TestNetCodec::clrChunked() {
  TtcWriter w;
  // 252 bytes still fit the single length-byte form, as the first byte 252 shows.
  w.clr(QByteArray(252, 'a'));
  QCOMPARE(quint8(w.data()[0]), quint8(252));
  w.clear();
  QByteArray big(100000, '\0');
  // Varied byte values make any misplaced chunk boundary show up in the round trip.
  for (int i = 0; i < big.size(); ++i) big[i] = char(i * 7);
  w.clr(big);
  // 0xFE opens the chunked form. 100000 bytes are three chunks of 32767 and one of 1699.
  QCOMPARE(quint8(w.data()[0]), quint8(0xFE));
  // 32767-byte chunks: 03 00 7f ff (UB4 of 32767 is 02 7f ff)
  QCOMPARE(w.data().mid(1, 3).toHex(), QByteArray("027fff"));
  TtcReader r(w.data());
  QCOMPARE(r.clr(), big);
  QVERIFY(r.atEnd());

  bool isNull = false;
  // Both 0xff and a zero length read as null with empty data.
  TtcReader n(hex("ff 00"));
  QVERIFY(n.clr(&isNull).isEmpty());
  QVERIFY(isNull);
  QVERIFY(n.clr(&isNull).isEmpty());
  QVERIFY(isNull);

  // a chunk claiming more than the value limit is refused before any allocation
  TtcReader hostile(hex("fe 04 7f ff ff ff 00"));
  // The hostile chunk claims 0x7fffffff bytes against a 1 MiB limit.
  hostile.setMaxValueSize(1 << 20);
  QVERIFY_THROWS_EXCEPTION(ProtocolError, hostile.clr());
}

void TestNetCodec::number_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("wire");
  QTest::addColumn<QString>("canonical");
  // Each row gives the input text, the expected wire bytes, and the text decodeNumber returns for
  // them.
  QTest::newRow("zero") << "0" << hex("80") << "0";
  QTest::newRow("negative zero") << "-0.000" << hex("80") << "0";
  QTest::newRow("one") << "1" << hex("c1 02") << "1";
  QTest::newRow("ten") << "10" << hex("c1 0b") << "10";
  QTest::newRow("42") << "42" << hex("c1 2b") << "42";
  QTest::newRow("100") << "100" << hex("c2 02") << "100";
  QTest::newRow("minus one") << "-1" << hex("3e 64 66") << "-1";
  // 0.5: digits "5" with point 0 are padded to the pair 50, so the exponent is 0xC0 and the pair
  // byte is 51 (0x33).
  QTest::newRow("half") << "0.5" << hex("c0 33") << "0.5";
  QTest::newRow("123.456") << "123.456" << hex("c2 02 18 2e 3d") << "123.456";
  QTest::newRow("-123.456") << "-123.456" << hex("3d 64 4e 38 29 66") << "-123.456";
  QTest::newRow("0.001") << "0.001" << hex("bf 0b") << "0.001";
  QTest::newRow("exponent") << "1.5E+3" << hex("c2 10") << "1500";
  // 0x80 is the lowest exponent, -64, so pair 01 there is 10^-130.
  QTest::newRow("smallest") << "1E-130" << hex("80 02") << QString("0." + QString(129, u'0') + "1");
  QTest::newRow("smallest negative") << "-1e-130" << hex("7f 64 66") << QString("-0." + QString(129, u'0') + "1");
  // The largest value: exponent 63 (0xff) followed by twenty pair bytes of 100, each pair being
  // 99.
  QTest::newRow("largest") << QString("9." + QString(39, u'9') + "E125")
                           << QByteArray(1, char(0xff)) + QByteArray(20, char(100))
                           << QString(QString(40, u'9') + QString(86, u'0'));
  QTest::newRow("below range is zero") << "1e-131" << hex("80") << "0";
  QTest::newRow("rounds at 40 digits") << "1.00000000000000000000000000000000000000049"
                                       << hex("c1 02") << "1";
  QTest::newRow("rounds up with carry") << QString(QString(41, u'9')) << hex("d5 0b") << QString("1" + QString(41, u'0'));
  QTest::newRow("int64 max") << "9223372036854775807" << hex("ca 0a 17 22 49 04 45 37 4e 3b 08") << "9223372036854775807";
  QTest::newRow("blanks and plus") << "  +7  " << hex("c1 08") << "7";
}

void TestNetCodec::number() {
  QFETCH(QString, text);
  QFETCH(QByteArray, wire);
  QFETCH(QString, canonical);
  QCOMPARE(encodeNumber(text).toHex(' '), wire.toHex(' '));
  QCOMPARE(decodeNumber(wire), canonical);
  // Re-encoding the canonical text must give the same bytes, so decode and encode are inverses on
  // these rows.
  QCOMPARE(encodeNumber(canonical), wire);
}

void TestNetCodec::numberVectors() {
  const auto rows = tsv(QStringLiteral("number-encodings.tsv"));
  // At least two rows are required so an empty or truncated vector file cannot pass without
  // checking anything.
  QVERIFY(rows.size() >= 2);
  for (const QStringList &row : rows) {
    const QByteArray wire = QByteArray::fromHex(row[0].toLatin1());
    QCOMPARE(decodeNumber(wire), row[1]);
    QCOMPARE(encodeNumber(row[1]), wire);
  }
}

void TestNetCodec::numberRejects_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("code");
  // Malformed text expects error code 1722 and the overflow row expects 1426.
  QTest::newRow("letters") << "abc" << 1722;
  QTest::newRow("two points") << "1.2.3" << 1722;
  QTest::newRow("empty") << "" << 1722;
  QTest::newRow("bare exponent") << "1e" << 1722;
  QTest::newRow("overflow") << "1e126" << 1426;
}

void TestNetCodec::numberRejects() {
  QFETCH(QString, text);
  QFETCH(int, code);
  try {
    encodeNumber(text);
    QFAIL("no error");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), code);
  }
  // malformed wire bytes
  QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeNumber(hex("c1 00")));
  QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeNumber(hex("c1 ff")));
  QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeNumber(QByteArray(23, char(0xc1))));
  QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeNumber(QByteArray()));
}

void TestNetCodec::numberInPlace_data() {
  QTest::addColumn<QByteArray>("text");
  const QByteArray nines40(40, '9'), ones45(45, '1');
  const char *rows[] = {"0", "-0", "+0", "0.0", ".5", "5.", ".", "-.", "", " ", "1", "-1", "99", "100", "-100",
                        "0.01", "0.1", "-0.001", "123.456", "-123.456", "007.500", "1e5", "1E-5", "1.5e+3",
                        "-2.5E-7", "1e", "1e+", "e5", "1.2.3", "12a", "--1", "+-1", "1 2", " \t42\t ", "1e126",
                        "9.9e125", "-9.9e125", "1e-130", "1e-131", "-1e-131", "5e-131", "1e125", "1e100000",
                        "1e-100000", "1e999999999", "9223372036854775807", "-9223372036854775808",
                        "0.000000000000000000000000000000000000000000001"};
  // An empty text is given the readable row name "empty".
  for (const char *t : rows) QTest::newRow(t[0] ? t : "empty") << QByteArray(t);
  QTest::newRow("40 nines") << nines40;
  QTest::newRow("41 nines carry") << QByteArray(41, '9');
  QTest::newRow("40 nines then 5") << nines40 + "5";
  QTest::newRow("40 nines then 4") << nines40 + "4";
  QTest::newRow("odd point 40 digits") << "9." + QByteArray(39, '9');
  QTest::newRow("odd point 41 digits") << "1" + QByteArray(39, '0') + "5";
  QTest::newRow("45 digits") << ones45;
  QTest::newRow("45 digits fraction") << "0." + ones45;
  QTest::newRow("digit beyond the kept ones") << "1" + QByteArray(45, '0') + "9";
  QTest::newRow("nines to the range end") << "-" + nines40 + "e86";
  QTest::newRow("rounds past the range") << QByteArray(41, '9') + "e85";
  QTest::newRow("long leading zeros") << "0." + QByteArray(200, '0') + "1";
  QTest::newRow("long text") << QByteArray(500, '7') + "." + QByteArray(500, '3');
}

void TestNetCodec::numberInPlace() {
  QFETCH(QByteArray, text);
  QCOMPARE(encodedInPlace(text).toHex(' '), plainNumber(text).toHex(' '));
}

// Seeded random texts of every shape the fetch path meets, each against the
// plain encoder, and integers against their own text.
void TestNetCodec::numberInPlaceRandom() {
  // A fixed seed makes any failing text reproducible.
  QRandomGenerator rng(20240611);
  const char alphabet[] = "0123456789";
  for (int k = 0; k < 200000; ++k) {
    QByteArray t;
    // Shapes 0 and 1 add '-' or '+', and the other six of eight add no sign.
    const quint32 shape = rng.bounded(8u);
    if (shape == 0) t += '-';
    else if (shape == 1) t += '+';
    const int intLen = int(rng.bounded(rng.bounded(3u) == 0 ? 50u : 12u));
    // One in three parts may run to 49 digits, otherwise to 11. A quarter of the digits pass
    // bounded(1) and so are forced to '0', which feeds the leading and trailing zero stripping.
    for (int i = 0; i < intLen; ++i) t += alphabet[rng.bounded(rng.bounded(4u) == 0 ? 1u : 10u)];
    if (rng.bounded(2u)) {
      t += '.';
      const int fracLen = int(rng.bounded(rng.bounded(3u) == 0 ? 50u : 10u));
      for (int i = 0; i < fracLen; ++i) t += alphabet[rng.bounded(rng.bounded(4u) == 0 ? 1u : 10u)];
    }
    // One in six texts gets an exponent from -150 to 149, around both range ends.
    if (rng.bounded(6u) == 0) t += "e" + QByteArray::number(int(rng.bounded(300u)) - 150);
    const QByteArray got = encodedInPlace(t), want = plainNumber(t);
    // Fails on the first mismatch, naming the text and both encodings.
    if (got != want) QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3").arg(QString::fromLatin1(t),
                                      QString::fromLatin1(got.toHex(' ')), QString::fromLatin1(want.toHex(' ')))));
  }
  QList<qint64> ints = {0, 1, -1, 99, 100, -100, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
  // Random 64-bit values shifted right by 0 to 62 bits spread the magnitudes over all digit
  // counts.
  for (int k = 0; k < 100000; ++k) ints.append(qint64(rng.generate64()) >> rng.bounded(63u));
  for (qint64 v : ints) {
    char b[kMaxNumberBytes];
    const QByteArray fromInt(b, encodeNumberInto(v, b));
    // The integer overload must match the plain encoder run on the value's decimal text, including
    // the minimum qint64.
    QCOMPARE(fromInt.toHex(' '), plainNumber(QByteArray::number(v)).toHex(' '));
  }
}

void TestNetCodec::numberText_data() {
  QTest::addColumn<QByteArray>("wire");
  QTest::addColumn<QString>("text");
  QTest::newRow("zero") << hex("80") << "0";
  // A lone 0x00 and "ff 65" are the infinities, not ordinary numbers.
  QTest::newRow("negative infinity") << hex("00") << "-Infinity";
  QTest::newRow("infinity") << hex("ff 65") << "Infinity";
  // Negative pair byte 0x65 is 101 - 0, a zero digit, so the value is plain 0.
  QTest::newRow("negative zero pairs") << hex("3e 65 66") << "0";
  // Exponent 0xC1 puts the first pair at 100^0, so pairs 00, 00 and 01 give 0.0001.
  QTest::newRow("leading zero pairs") << hex("c1 01 01 02") << "0.0001";
  QTest::newRow("smallest") << hex("80 02") << QString("0." + QString(129, u'0') + "1");
  // Nineteen zero pairs after the lowest exponent push the 01 pair down to 10^-168.
  QTest::newRow("smallest after zero pairs") << QByteArray(1, char(0x80)) + QByteArray(19, char(1)) + hex("02")
                                             << QString("0." + QString(167, u'0') + "1");
  // Exponent byte 0 complements to 63, and each byte 2 is the pair 101 - 2 = 99. At 21 bytes there
  // is no terminator.
  QTest::newRow("largest negative") << QByteArray(1, char(0)) + QByteArray(20, char(2))
                                    << QString("-" + QString(40, u'9') + QString(86, u'0'));
  QTest::newRow("2.5") << hex("c1 03 33") << "2.5";
}

// The allocation-free decoder the client's row reader uses and the QString
// form give the same text.
void TestNetCodec::numberText() {
  QFETCH(QByteArray, wire);
  QFETCH(QString, text);
  QCOMPARE(decodeNumber(wire), text);
  char buf[kMaxNumberText];
  // decodeNumberInto writes into a kMaxNumberText buffer and returns the length it used.
  QCOMPARE(QString::fromLatin1(buf, decodeNumberInto(wire.constData(), wire.size(), buf)), text);
}

void TestNetCodec::dateTimes_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("date");
  QTest::addColumn<int>("year");
  QTest::addColumn<quint32>("nanos");
  // DATE bytes: century and year-of-century each plus 100, then month and day, then hour, minute
  // and second each plus 1. 2024 is 0x78 0x7c (120, 124), and 12:30:45 is 0d 1f 2e.
  QTest::newRow("2024 noon") << "2024-03-01 12:30:45" << hex("78 7c 03 01 0d 1f 2e") << 2024 << 0u;
  // 4712 BC: 0x35 - 100 = -47 and 0x58 - 100 = -12, giving -4712.
  QTest::newRow("4712 BC") << "-4712-01-01 00:00:00" << hex("35 58 01 01 01 01 01") << -4712 << 0u;
  QTest::newRow("9999 end") << "9999-12-31 23:59:59" << hex("c7 c7 0c 1f 18 3c 3c") << 9999 << 999999999u;
  QTest::newRow("1 AD") << "0001-01-01 00:00:00" << hex("64 65 01 01 01 01 01") << 1 << 123000000u;
}

void TestNetCodec::dateTimes() {
  QFETCH(QByteArray, date);
  QFETCH(int, year);
  QFETCH(quint32, nanos);
  OraDateTime v = decodeDateTime(date);
  QCOMPARE(v.year, year);
  QCOMPARE(encodeDate(v), date);
  v.nanos = nanos;
  const QByteArray ts = encodeTimestamp(v);
  // A timestamp grows from 7 to 11 bytes only when there are nanoseconds.
  QCOMPARE(ts.size(), nanos ? 11 : 7);
  QCOMPARE(decodeDateTime(ts), v);
  // Only positive years are taken through QDateTime. fromQDateTime keeps milliseconds, so
  // 999999999 ns comes back as 999000000.
  if (year > 0) {
    const QDateTime q = v.toQDateTime();
    QVERIFY(q.isValid());
    QCOMPARE(q.date().year(), year);
    QCOMPARE(OraDateTime::fromQDateTime(q, false).nanos, nanos / 1000000 * 1000000);
  }
  QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeDateTime(hex("78 7c 0d 01 01 01 01")));  // month 13
  QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeDateTime(hex("78 7c 02 1e 01 01 01")));  // 30 February
  QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeDateTime(hex("78 7c 02 01 01 01")));     // 6 bytes
}

void TestNetCodec::timestampTz() {
  OraDateTime v;
  v.year = 2024;
  v.month = 1;
  v.day = 1;
  v.hour = 3;
  v.minute = 15;
  v.nanos = 5;
  v.hasTz = true;
  v.tzMinutes = 9 * 60; // +09:00: UTC is the previous day 18:15
  const QByteArray b = encodeTimestampTz(v);
  // Fields are stored as UTC, 2023-12-31 18:15 (0x7b is year 23, 0x13 is hour 18, 0x10 is minute
  // 15). Then come four big-endian nanosecond bytes and the offset +09:00 as 0x1d 0x3c.
  QCOMPARE(b.toHex(' '), hex("78 7b 0c 1f 13 10 01 00 00 00 05 1d 3c").toHex(' '));
  QCOMPARE(decodeDateTime(b), v);
  QCOMPARE(v.toQDateTime().toUTC(), QDateTime(QDate(2023, 12, 31), QTime(18, 15), Qt::UTC));
  v.tzMinutes = -(3 * 60 + 30);
  QCOMPARE(decodeDateTime(encodeTimestampTz(v)), v);
  // a region id cannot be resolved without the zone table: fields stay UTC
  QByteArray region = b;
  // A set high bit on byte 11 turns the offset bytes into a region id; the expected id is (5 << 6)
  // | 5 = 325.
  region[11] = char(0x80 | 0x05);
  region[12] = char(0x14);
  const OraDateTime r = decodeDateTime(region);
  QCOMPARE(r.tzRegion, (5 << 6) | 5);
  QCOMPARE(r.hour, 18);
}

void TestNetCodec::intervals() {
  const OraIntervalYM ym{-1, -6};
  QCOMPARE(ym.toString(), QStringLiteral("-01-06"));
  QCOMPARE(*OraIntervalYM::fromString(QStringLiteral("-01-06")), ym);
  QCOMPARE(decodeIntervalYM(encodeIntervalYM(ym).constData(), 5), ym);
  // Years +2 become the four bytes 0x80000002 and months 3 becomes 0x3f.
  QCOMPARE(encodeIntervalYM({2, 3}).toHex(' '), hex("80 00 00 02 3f").toHex(' '));
  const OraIntervalDS ds{1, 2, 3, 4, 500000000};
  QCOMPARE(ds.toString(), QStringLiteral("+01 02:03:04.500000"));
  QCOMPARE(*OraIntervalDS::fromString(ds.toString()), ds);
  QCOMPARE(decodeIntervalDS(encodeIntervalDS(ds).constData(), 11), ds);
  // A negative interval carries the sign on every field, seconds and nanoseconds alike.
  const OraIntervalDS neg = *OraIntervalDS::fromString(QStringLiteral("-00 00:00:01.25"));
  QCOMPARE(neg.seconds, -1);
  QCOMPARE(neg.nanos, -250000000);
  QCOMPARE(decodeIntervalDS(encodeIntervalDS(neg).constData(), 11), neg);
  // Hour 25 is out of range, so fromString gives an empty optional.
  QVERIFY(!OraIntervalDS::fromString(QStringLiteral("1 25:00:00")));
  QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeIntervalYM("\x80\0\0\0\x80", 5)); // months +68
}

void TestNetCodec::ieeeOrdering() {
  const double values[] = {-1e300, -2.5, -0.0, 0.0, 1e-300, 3.25, 1e300};
  QByteArray prev;
  for (double d : values) {
    // Successive values must encode to non-decreasing bytes, including the step from -0.0 to 0.0.
    const QByteArray b = encodeBinaryDouble(d);
    QCOMPARE(decodeBinaryDouble(b.constData(), b.size()), d);
    if (!prev.isEmpty()) QVERIFY(prev <= b); // byte order follows value order
    prev = b;
  }
  // 1.0 is IEEE 3ff0... with the sign bit flipped for a positive value, giving bff0...
  QCOMPARE(encodeBinaryDouble(1.0).toHex(), QByteArray("bff0000000000000"));
  QCOMPARE(decodeBinaryFloat(encodeBinaryFloat(-1.5f).constData(), 4), -1.5f);
  // Four bytes is too short for a BINARY_DOUBLE, so the decoder refuses them.
  QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeBinaryDouble("\0\0\0\0", 4));
}

void TestNetCodec::rowIdVectors() {
  for (const QStringList &row : tsv(QStringLiteral("rowid-encodings.tsv"))) {
    TtcReader r(QByteArray::fromHex(row[0].toLatin1()));
    const OraRowId id = readRowIdFields(r);
    QVERIFY(r.atEnd());
    // A "NULL" row stands for a null rowid, whose text is empty.
    if (row[1] == QLatin1String("NULL")) {
      QVERIFY(id.isNull());
      QVERIFY(id.toString().isEmpty());
    } else {
      QCOMPARE(id.toString(), row[1]);
      QCOMPARE(*OraRowId::fromString(row[1]), id);
      TtcWriter w;
      // Non-null rowids must also survive writing the fields and reading them back.
      writeRowIdFields(w, id);
      TtcReader back(w.data());
      QCOMPARE(readRowIdFields(back), id);
    }
  }
  // Seventeen characters is one short of a rowid, and '!' is not a rowid character.
  QVERIFY(!OraRowId::fromString(QStringLiteral("AAASpyAAPAAAALdAA")));
  QVERIFY(!OraRowId::fromString(QStringLiteral("AAASpyAAPAAAALdAA!")));
}

void TestNetCodec::charsets_data() {
  QTest::addColumn<int>("charset");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("AL32UTF8") << int(CharsetAL32UTF8) << QStringLiteral("한글 abc") << QStringLiteral("한글 abc").toUtf8();
  // AL16UTF16 is big-endian: 'A' is 00 41 and '한' (U+D55C) is d5 5c.
  QTest::newRow("AL16UTF16") << int(CharsetAL16UTF16) << QStringLiteral("A한") << hex("00 41 d5 5c");
  QTest::newRow("KO16MSWIN949") << int(CharsetKO16MSWIN949) << QStringLiteral("한글") << hex("c7 d1 b1 db");
  QTest::newRow("KO16KSC5601") << int(CharsetKO16KSC5601) << QStringLiteral("한글") << hex("c7 d1 b1 db");
  // a UHC syllable outside KS X 1001: only the Windows code page has it
  QTest::newRow("KO16MSWIN949 extended") << int(CharsetKO16MSWIN949) << QStringLiteral("똠") << hex("8c 63");
}

void TestNetCodec::charsets() {
  QFETCH(int, charset);
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  QCOMPARE(encodeText(charset, text).toHex(' '), bytes.toHex(' '));
  QCOMPARE(decodeText(charset, bytes), text);
  // broken input decodes with replacement characters instead of failing
  const QString broken = decodeText(charset, bytes + QByteArray("\xff", 1));
  QVERIFY(broken.startsWith(text));
  QVERIFY(broken.size() > text.size());
  // An unknown charset id raises DbException.
  QVERIFY_THROWS_EXCEPTION(DbException, decodeText(9999, bytes));
}

void TestNetCodec::packetFraming() {
  Framing f;
  f.largeLengths = true;
  // With a 512-byte SDU, each packet's 8-byte header and 2 data-flag bytes leave 502 bytes of
  // payload, so 3000 bytes take ceil(3000/502) = 6 packets.
  f.sdu = 512;
  QByteArray ttc(3000, '\0');
  for (int i = 0; i < ttc.size(); ++i) ttc[i] = char(i);
  const QList<QByteArray> packets = encodeData(ttc, f, 0, DataFlagEndOfRequest);
  QCOMPARE(packets.size(), 6); // 502 payload bytes per packet
  PacketParser parser(&f);
  QByteArray joined;
  quint16 lastFlags = 0;
  for (const QByteArray &p : packets) {
    QVERIFY(p.size() <= 512);
    // fed one byte at a time: the parser waits for whole packets
    for (char c : p) parser.feed(&c, 1);
    auto pkt = parser.next();
    QVERIFY(pkt);
    joined += pkt->dataPayload();
    // Only the last packet's flags are checked for end of request.
    lastFlags = pkt->dataFlags();
  }
  QCOMPARE(joined, ttc);
  QCOMPARE(lastFlags, quint16(DataFlagEndOfRequest));

  // a reader spanning packets pulls the next one when it runs out
  int next = 1;
  // The callback hands the reader the next packet's payload and returns false once none remain, so
  // raw(3000) reads across all six packets.
  TtcReader r(parsePacket(packets[0], true).dataPayload(), nullptr, [&](QByteArray &more) {
    if (next >= packets.size()) return false;
    more = parsePacket(packets[next++], true).dataPayload();
    return true;
  });
  QCOMPARE(r.raw(3000), ttc);

  const QByteArray marker = encodeMarker(MarkerReset, f);
  // A marker is 11 bytes: 4-byte length 0x0b, type 0x0c, then its fields.
  QCOMPARE(marker.toHex(' '), hex("00 00 00 0b 0c 00 00 00 01 00 02").toHex(' '));
  QCOMPARE(MarkerPacket::parse(parsePacket(marker, true)).kind, quint8(MarkerReset));
}

void TestNetCodec::packetParserRejects_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("large");
  // Length 4 is below the 8-byte header, 0x00300000 (3 MiB) is above the 2 MiB cap, and type 0x63
  // is unknown.
  QTest::newRow("length below header") << hex("00 04 00 00 06 00 00 00") << false;
  QTest::newRow("large length above 2 MiB") << hex("00 30 00 00 06 00 00 00") << true;
  QTest::newRow("unknown type") << hex("00 08 00 00 63 00 00 00") << false;
}

void TestNetCodec::packetParserRejects() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, large);
  Framing f;
  f.largeLengths = large;
  PacketParser p(&f);
  p.feed(bytes);
  QVERIFY_THROWS_EXCEPTION(ProtocolError, p.next());
}

void TestNetCodec::acceptVectors() {
  const AcceptPacket a = AcceptPacket::parse(parsePacket(vector(QStringLiteral("server-accept-23ai.hex")), false));
  // Values read from the captured 23ai ACCEPT packet.
  QCOMPARE(a.version, quint16(319));
  QCOMPARE(a.sdu, quint32(8192));
  QCOMPARE(a.tdu, quint32(8192));
  QCOMPARE(a.flags2, quint32(AcceptFlag2FastAuth | AcceptFlag2EndOfResponse));
  QCOMPARE(a.naFlags0, quint8(0xc5));

  // 11.2 answers with version 314: no 32-bit SDU, nothing read past byte 31
  const QByteArray old = vector(QStringLiteral("server-accept-11g-version-314.hex"));
  // The 11.2 ACCEPT is exactly 32 bytes long, so the parser must stop reading at that length.
  QCOMPARE(old.size(), 32);
  const AcceptPacket b = AcceptPacket::parse(parsePacket(old, false));
  QCOMPARE(b.version, quint16(314));
  QVERIFY(b.version < kMinSupportedVersion);
  QCOMPARE(b.sdu, quint32(8192));

  // our own ACCEPT reads back
  AcceptPacket mine;
  mine.version = 318;
  mine.sdu = 65535;
  const AcceptPacket back = AcceptPacket::parse(parsePacket(mine.encode(), false));
  QCOMPARE(back.version, quint16(318));
  QCOMPARE(back.sdu, quint32(65535));
  // An ACCEPT of our own encodes to 45 bytes.
  QCOMPARE(mine.encode().size(), 45);
}

void TestNetCodec::connectRoundTrip() {
  ConnectPacket c;
  c.connectData = "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=127.0.0.1)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=SAMPLE)))";
  QList<QByteArray> packets = c.encode();
  // A short descriptor fits inside the CONNECT packet, and the SDU reads back as 8192.
  QCOMPARE(packets.size(), 1);
  ConnectPacket back = ConnectPacket::parse(parsePacket(packets[0], false));
  QCOMPARE(back.connectData, c.connectData);
  QCOMPARE(descriptorValue(back.connectData, "SERVICE_NAME"), QByteArray("SAMPLE"));
  QCOMPARE(back.sdu, quint32(8192));

  c.connectData = "(DESCRIPTION=" + QByteArray(300, 'x') + ")";
  packets = c.encode();
  QCOMPARE(packets.size(), 2); // long descriptors follow in a DATA packet
  back = ConnectPacket::parse(parsePacket(packets[0], false));
  QVERIFY(back.dataFollows);

  // python-oracledb's CONNECT header as captured
  const QByteArray py = hex("01 18 00 00 01 00 00 00 01 3e 01 2c 0c 01 20 00 ff ff 4f 98 00 00 00 01 00 ce 00 4a 00 00 00 00"
                            "80 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 20 00 00 00"
                            "ff ff 00 00 00 00 00 00 00 01") + QByteArray(206, '(');
  const ConnectPacket p = ConnectPacket::parse(parsePacket(py, false));
  QCOMPARE(p.version, quint16(318));
  QCOMPARE(p.serviceOptions, quint16(0x0c01));
  QCOMPARE(p.connectData.size(), 206);
  RefusePacket refuse;
  refuse.data = "(DESCRIPTION=(TMP=)(VSNNUM=0)(ERR=12514)(ERROR_STACK=(ERROR=(CODE=12514)(EMFI=4))))";
  // errorCode is taken from the refuse text, ERR=12514 here.
  QCOMPARE(RefusePacket::parse(parsePacket(refuse.encode(), false)).errorCode(), 12514);
}

void TestNetCodec::controlVector() {
  Packet p;
  p.type = PacketType::Control;
  p.body = vector(QStringLiteral("server-control-reset-oob-payload.hex"));
  QCOMPARE(ControlPacket::parse(p).command, quint16(9));
  p.body = hex("01 09");
  // A two-byte body is refused.
  QVERIFY_THROWS_EXCEPTION(ProtocolError, ControlPacket::parse(p));
}

void TestNetCodec::authChallengeVector() {
  const QByteArray packet = vector(QStringLiteral("server-auth-challenge-23ai.hex"));
  QCOMPARE(parsePacket(packet, true).dataFlags(), quint16(DataFlagEndOfResponse));
  TtcCaps caps = caps23ai();
  TtcReader r(dataPayload(packet), &caps);
  ResponseContext ctx;
  ctx.endOfRequestMarkers = true;
  const Response resp = decodeResponse(r, ResponseKind::Auth, ctx);
  // atEnd proves the decoder consumed the whole captured response: protocol, data types, auth
  // parameters and the closing error record.
  QVERIFY(r.atEnd());
  QVERIFY(resp.protocol);
  QCOMPARE(resp.protocol->banner, QByteArray("x86_64/Linux 2.4.xx"));
  QCOMPARE(resp.protocol->charsetId, quint16(873));
  QCOMPARE(resp.protocol->ncharsetId(), quint16(2000));
  QCOMPARE(quint8(resp.protocol->compileCaps[ccap::FieldVersion]), quint8(24));
  QCOMPARE(resp.protocol->runtimeCaps.size(), 12);
  QVERIFY(resp.dataTypes);
  QCOMPARE(resp.dataTypes->types.size(), 389);
  QVERIFY(resp.authParameters);
  const AuthParameters &ap = *resp.authParameters;
  QCOMPARE(ap.pairs.size(), 6);
  QCOMPARE(ap.flags("AUTH_VFR_DATA"), quint32(0x4815));
  QCOMPARE(ap.value("AUTH_SESSKEY").size(), 64);
  QCOMPARE(ap.value("AUTH_PBKDF2_VGEN_COUNT"), QByteArray("4096"));
  QCOMPARE(ap.value("AUTH_PBKDF2_SDER_COUNT"), QByteArray("3"));
  bool found = false;
  // The found flag tells a key that is present with an empty value from one that is absent, as
  // AUTH_SC_DB_DOMAIN shows below.
  QCOMPARE(ap.value("AUTH_GLOBALLY_UNIQUE_DBID", &found).size(), 32); // key sent with a counted NUL
  QVERIFY(found);
  QVERIFY(resp.error);
  QCOMPARE(resp.error->errorNum, quint32(0));
  QCOMPARE(resp.error->seq, quint16(132));
}

void TestNetCodec::authPhaseTwoVector() {
  TtcCaps caps = caps23ai();
  TtcReader r(dataPayload(vector(QStringLiteral("server-auth-phase-two-23ai.hex"))), &caps);
  ResponseContext ctx;
  ctx.endOfRequestMarkers = true;
  const Response resp = decodeResponse(r, ResponseKind::Auth, ctx);
  QVERIFY(r.atEnd());
  QVERIFY(resp.authParameters);
  const AuthParameters &ap = *resp.authParameters;
  QCOMPARE(ap.pairs.size(), 48);
  QCOMPARE(ap.value("AUTH_VERSION_NO"), QByteArray("386204039"));
  QCOMPARE(ap.value("AUTH_DBNAME"), QByteArray("FREEPDB1"));
  QCOMPARE(ap.value("AUTH_SERIAL_NUM"), QByteArray("29222"));
  QCOMPARE(ap.value("AUTH_NLS_LXCDATEFM"), QByteArray("DD-MON-RR"));
  QCOMPARE(ap.value("AUTH_SVR_RESPONSE").size(), 96);
  bool found = false;
  QVERIFY(ap.value("AUTH_SC_DB_DOMAIN", &found).isEmpty());
  QVERIFY(found);
  // The phase-two sequence number is one above the challenge's 132.
  QCOMPARE(resp.error->seq, quint16(133));
}

void TestNetCodec::selectVectors() {
  TtcCaps caps = caps23ai();
  {
    TtcReader r(dataPayload(vector(QStringLiteral("server-select-hello-from-dual-23ai.hex"))), &caps);
    ResponseContext ctx;
    ctx.endOfRequestMarkers = true;
    const Response resp = decodeResponse(r, ResponseKind::Execute, ctx);
    QVERIFY(r.atEnd());
    QVERIFY(resp.describe);
    QCOMPARE(resp.describe->leading.size(), 23);
    QCOMPARE(resp.describe->columns.size(), 1);
    const ColumnMeta &c = resp.describe->columns[0];
    QCOMPARE(c.oraType, quint8(ora::Char));
    // A literal select keeps its quotes in the column name.
    QCOMPARE(c.name, QByteArray("'HELLO'"));
    QCOMPARE(c.charsetId, quint16(873));
    QCOMPARE(c.columnId, quint32(16382));
    QCOMPARE(c.maxSize, quint32(5));
    QCOMPARE(decodeDateTime(resp.describe->currentDate).toString(0), QStringLiteral("2025-04-03 06:43:07"));
    QCOMPARE(int(resp.rows.size()), 1);
    QCOMPARE(resp.rows[0][0].toString(), QStringLiteral("hello"));
    QVERIFY(resp.execParameters);
    QCOMPARE(resp.execParameters->pairs.size(), 1);
    QCOMPARE(resp.execParameters->pairs[0].flags, quint32(163));
    const QByteArray tz = resp.execParameters->pairs[0].value;
    QCOMPARE(decodeIntervalDS(tz.constData(), tz.size()).toString(0), QStringLiteral("+00 02:00:00"));
    // Error 1403 with row count 1 closes the single-row fetch.
    QCOMPARE(resp.error->errorNum, quint32(1403));
    QCOMPARE(resp.error->cursorId, quint16(1));
    QCOMPARE(resp.error->rowCount, quint64(1));
    QCOMPARE(resp.error->message, QByteArray("ORA-01403: no data found\n"));
  }
  {
    TtcReader r(dataPayload(vector(QStringLiteral("server-select-xmltable-first-rows-23ai.hex"))), &caps);
    ResponseContext ctx;
    ctx.endOfRequestMarkers = true;
    const Response resp = decodeResponse(r, ResponseKind::Execute, ctx);
    QVERIFY(r.atEnd());
    // The second capture is a NUMBER column with scale 0, holding two rows.
    QCOMPARE(resp.describe->columns[0].oraType, quint8(ora::Number));
    QCOMPARE(resp.describe->columns[0].scale, qint8(0));
    QCOMPARE(resp.describe->columns[0].name, QByteArray("ID"));
    QCOMPARE(int(resp.rows.size()), 2);
    QCOMPARE(resp.rows[0][0].toString(), QStringLiteral("1"));
    QCOMPARE(resp.rows[1][0].toString(), QStringLiteral("2"));
    QCOMPARE(resp.error->errorNum, quint32(0));
    QCOMPARE(resp.error->rowCount, quint64(2));
    QCOMPARE(resp.error->seq, quint16(125));
  }
}

void TestNetCodec::logoffVector() {
  TtcCaps caps = caps23ai();
  TtcReader r(dataPayload(vector(QStringLiteral("server-logoff-23ai.hex"))), &caps);
  ResponseContext ctx;
  ctx.endOfRequestMarkers = true;
  const Response resp = decodeResponse(r, ResponseKind::Generic, ctx);
  QVERIFY(r.atEnd());
  // A logoff answer carries only a status record; callStatus 1 is expected.
  QVERIFY(resp.status);
  QCOMPARE(resp.status->callStatus, quint32(1));
}

namespace {
const char *const kDataVectors[] = {
    "server-auth-challenge-23ai.hex", "server-auth-phase-two-23ai.hex", "server-select-hello-from-dual-23ai.hex",
    "server-select-xmltable-first-rows-23ai.hex", "server-logoff-23ai.hex"};

// "auth" is checked first, "select" marks execute answers, and everything else, such as logoff, is
// decoded as Generic.
ResponseKind kindOf(const QString &name) {
  if (name.contains(QLatin1String("auth"))) return ResponseKind::Auth;
  if (name.contains(QLatin1String("select"))) return ResponseKind::Execute;
  return ResponseKind::Generic;
}
} // namespace

void TestNetCodec::truncatedVectorsFailCleanly() {
  for (const char *name : kDataVectors) {
    const QByteArray payload = dataPayload(vector(QString::fromLatin1(name)));
    // Every proper prefix, from 0 bytes to one byte short, must raise ProtocolError, never succeed
    // or crash.
    for (int cut = 0; cut < payload.size(); ++cut) {
      TtcCaps caps = caps23ai();
      TtcReader r(payload.left(cut), &caps);
      ResponseContext ctx;
      ctx.endOfRequestMarkers = true;
      QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeResponse(r, kindOf(QString::fromLatin1(name)), ctx));
    }
  }
}

void TestNetCodec::corruptedVectorsNeverCrash() {
  QRandomGenerator rng(20240601);
  int decoded = 0, refused = 0;
  for (const char *name : kDataVectors) {
    const QByteArray payload = dataPayload(vector(QString::fromLatin1(name)));
    for (int round = 0; round < 400; ++round) {
      QByteArray b = payload;
      // One to four random bytes are overwritten per round.
      const int flips = 1 + int(rng.bounded(4));
      for (int k = 0; k < flips; ++k) b[int(rng.bounded(b.size()))] = char(rng.bounded(256));
      TtcCaps caps = caps23ai();
      TtcReader r(b, &caps);
      // The 1 MiB limit keeps a corrupted length from forcing a huge allocation.
      r.setMaxValueSize(1 << 20);
      ResponseContext ctx;
      ctx.endOfRequestMarkers = true;
      try {
        decodeResponse(r, kindOf(QString::fromLatin1(name)), ctx);
        ++decoded;
      } catch (const DbException &) {
        ++refused;
      }
    }
  }
  // Five vectors with 400 rounds each make 2000 decodes, and at least one corruption must be
  // caught.
  QVERIFY(decoded + refused == 2000);
  QVERIFY(refused > 0);
}

void TestNetCodec::executeRequestRoundTrip_data() {
  QTest::addColumn<int>("fieldVersion");
  QTest::addColumn<bool>("clrSql");
  QTest::newRow("fv 8, CLR text") << 8 << true;
  QTest::newRow("fv 16, raw text") << 16 << false;
  QTest::newRow("fv 24, CLR text") << 24 << true;
}

void TestNetCodec::executeRequestRoundTrip() {
  QFETCH(int, fieldVersion);
  QFETCH(bool, clrSql);
  TtcCaps caps;
  caps.fieldVersion = fieldVersion;
  ExecuteRequest e;
  e.header.code = fn::Execute;
  e.header.seq = 3;
  // A token is sent only from field version 18.
  e.header.token = fieldVersion >= 18 ? 77 : 0;
  e.options = exec::Parse | exec::Bind | exec::Execute | exec::NotPlsql;
  e.hasSql = true;
  // The 300-space padding pushes the text past 252 bytes, so the CLR form must use chunks.
  e.sql = QByteArray("update emp set sal = sal * 1.1 where deptno = :d and ename <> :n") + QByteArray(300, ' ');
  e.numIters = 1;
  e.al8i4[0] = 1;
  e.al8i4[1] = 2;
  BindMeta b1;
  b1.oraType = ora::Number;
  b1.bufferSize = 22;
  BindMeta b2;
  b2.oraType = ora::Varchar;
  b2.bufferSize = 4000;
  b2.charsetId = 873;
  b2.csfrm = 1;
  b2.contFlags = bind::LobPrefetchFlag;
  e.binds = {b1, b2};
  TtcWriter w(&caps);
  e.write(w, clrSql);
  TtcReader r(w.data(), &caps);
  QCOMPARE(r.u8(), quint8(msg::Function));
  const FunctionHeader h = FunctionHeader::read(r, msg::Function);
  QCOMPARE(h.token, e.header.token);
  // The third argument tells the reader the text is raw rather than CLR.
  const ExecuteRequest back = ExecuteRequest::read(r, h, !clrSql);
  QVERIFY(r.atEnd());
  QCOMPARE(back.sql, e.sql);
  QCOMPARE(back.options, e.options);
  QCOMPARE(back.numExecs, 2u);
  QCOMPARE(back.binds.size(), 2);
  QCOMPARE(back.binds[1].bufferSize, 4000u);
  QCOMPARE(back.binds[1].contFlags, bind::LobPrefetchFlag);

  // python-oracledb's captured execute of "select 1 from dual" (raw SQL text)
  TtcCaps py;
  // Captured bytes: message 3, function 0x5e, sequence 3, then the options and counts, the raw SQL
  // text and the trailing fields.
  TtcReader pr(hex("03 5e 03 02 80 61 00 01 01 12 01 01 0d 00 00 00 01 02 04 7f ff ff ff 00 00 00 00 00 00 00 00 00 00 00"
                   "01 00 00 00 00 00 00 00 00 00 00 00 00 00") + "select 1 from dual" +
                   hex("01 01 00 00 00 00 00 00 01 01 00 02 80 00 00 00 00"), &py);
  QCOMPARE(pr.u8(), quint8(3));
  const ExecuteRequest q = ExecuteRequest::read(pr, FunctionHeader::read(pr, 3), true);
  QVERIFY(pr.atEnd());
  QCOMPARE(q.sql, QByteArray("select 1 from dual"));
  QCOMPARE(q.options, 0x8061u);
  QCOMPARE(q.numIters, 2u);
  QCOMPARE(q.al8i4[7], 1u);
}

void TestNetCodec::authRequestUserForms() {
  // python-oracledb writes the name raw, node-oracledb as CLR
  const QByteArray tail = hex("01 0d 0d") + "AUTH_TERMINAL" + hex("01 03 03") + "tty" + hex("00");
  // The raw and CLR forms differ in one flag byte and in the length byte 05 before the name.
  const QByteArray raw = hex("76 01 01 01 05 01 01 01 01 01 01 01") + "scott" + tail;
  const QByteArray clr = hex("76 01 01 01 05 02 01 01 01 01 01 00 01") + hex("05") + "scott" + tail;
  for (const QByteArray &bytes : {raw, clr}) {
    TtcReader r(bytes);
    const FunctionHeader h = FunctionHeader::read(r, msg::Function);
    const AuthRequest a = AuthRequest::read(r, h);
    QVERIFY(r.atEnd());
    QCOMPARE(a.user, QByteArray("scott"));
    QCOMPARE(a.value("AUTH_TERMINAL"), QByteArray("tty"));
    QCOMPARE(a.userWasClr, bytes == clr);
  }
}

void TestNetCodec::describeScaleFollowsRepresentation() {
  ColumnMeta c;
  c.oraType = ora::Number;
  c.scale = -127;
  c.maxSize = 22;
  c.name = "1";
  for (IntRep rep : {IntRep::Universal, IntRep::Fixed}) {
    TtcCaps caps;
    caps.sb1 = rep;
    DescribeInfo d;
    d.columns = {c};
    TtcWriter w(&caps);
    d.write(w);
    // type, flags, precision, then the scale
    const QByteArray b = w.data();
    // Finds the NUMBER type byte. The scale is three bytes after it, past the flags and precision.
    const int at = b.indexOf(char(ora::Number));
    // The universal form writes -127 as length-with-sign 0x81 plus magnitude 0x7f, and the fixed
    // form as the single byte 0x81.
    QCOMPARE(b.mid(at + 3, rep == IntRep::Universal ? 2 : 1).toHex(), QByteArray(rep == IntRep::Universal ? "817f" : "81"));
    TtcReader r(b, &caps);
    // Skips the leading byte that d.write put before the describe data.
    r.u8();
    const DescribeInfo back = DescribeInfo::read(r);
    QVERIFY(r.atEnd());
    QCOMPARE(back.columns[0].scale, qint8(-127));
    QCOMPARE(back.columns[0].name, QByteArray("1"));
  }
}

void TestNetCodec::errorInfoRoundTrip() {
  for (int fv : {8, 16, 24}) {
    TtcCaps caps;
    caps.fieldVersion = fv;
    ErrorInfo e;
    e.callStatus = callstatus::TxnInProgress;
    e.cursorId = 3;
    e.errorPos = 14;
    e.errorNum = 942;
    // 12345678901 is above 2^32, so a 32-bit row count would not survive the round trip.
    e.rowCount = 12345678901ull;
    e.rowId = *OraRowId::fromString(QStringLiteral("AAASpyAAPAAAALdAAA"));
    e.message = "ORA-00942: table or view does not exist\n";
    e.batchErrorCodes = {1, 1400};
    e.batchErrorOffsets = {2, 5};
    TtcWriter w(&caps);
    e.write(w);
    TtcReader r(w.data(), &caps);
    QCOMPARE(r.u8(), quint8(msg::Error));
    const ErrorInfo back = ErrorInfo::read(r);
    QVERIFY(r.atEnd());
    QCOMPARE(back.errorNum, 942u);
    QCOMPARE(back.errorPos, qint16(14));
    QCOMPARE(back.rowCount, e.rowCount);
    QCOMPARE(back.message, e.message);
    QCOMPARE(back.rowId, e.rowId);
    QCOMPARE(back.batchErrorCodes, e.batchErrorCodes);
    QCOMPARE(back.batchErrorOffsets, e.batchErrorOffsets);
  }
}

void TestNetCodec::outBindsDecode() {
  // dbms_output.get_lines answer: lines array (OUT) and a count (IN OUT)
  TtcCaps caps;
  TtcWriter w(&caps);
  IoVector io;
  // Only the OUT and IN OUT binds get values in the row data; the IN bind gets none.
  io.directions = {bind::DirOut, bind::DirInOut, bind::DirIn};
  io.write(w);
  w.u8(msg::RowData);
  // The array bind writes its element count, 2, before its elements.
  w.ub4(2);
  writeColumnValue(w, ora::Varchar, 1, Value::text(QStringLiteral("line one")));
  w.sb4(0);
  writeColumnValue(w, ora::Varchar, 1, Value::text(QStringLiteral("줄 둘")));
  w.sb4(0);
  writeColumnValue(w, ora::Number, 0, Value::integer(2));
  w.sb4(0);
  ErrorInfo done;
  done.write(w);
  ResponseContext ctx;
  BindMeta lines;
  lines.oraType = ora::Varchar;
  lines.flags = bind::Array | bind::UseIndicators;
  lines.csfrm = 1;
  BindMeta count;
  count.oraType = ora::Number;
  BindMeta in;
  ctx.binds = {lines, count, in};
  TtcReader r(w.data(), &caps);
  const Response resp = decodeResponse(r, ResponseKind::Execute, ctx);
  QVERIFY(r.atEnd());
  // outArrays is indexed by bind position, 0 for the array, and outValues by position, 1 for the
  // count.
  QCOMPARE(resp.outArrays[0].size(), 2);
  QCOMPARE(resp.outArrays[0][1].toString(), QStringLiteral("줄 둘"));
  QCOMPARE(resp.outValues[1].toString(), QStringLiteral("2"));
}

void TestNetCodec::bitVectorRepeatsColumns() {
  TtcCaps caps;
  ColumnMeta a, b;
  a.oraType = ora::Number;
  a.maxSize = 22;
  b.oraType = ora::Varchar;
  b.maxSize = 10;
  b.csfrm = 1;
  ResponseContext ctx;
  ctx.columns = {a, b};
  TtcWriter w(&caps);
  RowHeader().write(w);
  w.u8(msg::RowData);
  writeColumnValue(w, ora::Number, 0, Value::integer(7));
  writeColumnValue(w, ora::Varchar, 1, Value::text(QStringLiteral("same")));
  BitVector bv;
  bv.numColumnsSent = 1;
  // Bit 0 alone is set, so the second row sends only column 0 and column 1 is repeated from the
  // row before.
  bv.bits = QByteArray(1, char(0x01)); // only column 0 sent
  bv.write(w);
  w.u8(msg::RowData);
  writeColumnValue(w, ora::Number, 0, Value::integer(8));
  ErrorInfo end;
  end.errorNum = 1403;
  end.message = "ORA-01403: no data found\n";
  end.write(w);
  TtcReader r(w.data(), &caps);
  const Response resp = decodeResponse(r, ResponseKind::Execute, ctx);
  QCOMPARE(int(resp.rows.size()), 2);
  QCOMPARE(resp.rows[1][0].toString(), QStringLiteral("8"));
  QCOMPARE(resp.rows[1][1].toString(), QStringLiteral("same"));
}

// The row decoder repeats a left-out column from the row before, within a
// batch and from the last row of the batch before (which its user may have
// dropped by then); a repeat with nothing before it is a protocol error.
void TestNetCodec::rowDecoderRepeats_data() {
  QTest::addColumn<bool>("newBatch");
  QTest::addColumn<bool>("firstEver");
  QTest::newRow("same batch") << false << false;
  QTest::newRow("next batch") << true << false;
  QTest::newRow("no previous row") << false << true;
}

void TestNetCodec::rowDecoderRepeats() {
  QFETCH(bool, newBatch);
  QFETCH(bool, firstEver);
  TtcCaps caps;
  ColumnMeta a, b, c;
  a.oraType = ora::Number;
  a.maxSize = 22;
  b.oraType = ora::Varchar;
  b.maxSize = 300;
  b.csfrm = 1;
  c.oraType = ora::Date;
  c.maxSize = 7;
  RowDecoder d;
  // Three columns: a NUMBER, a 280-character VARCHAR and a DATE, so the repeated values include a
  // long text.
  d.setColumns({a, b, c}, {});
  const QString longText(280, u'x');   // a cell with the long length form
  const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 7), Qt::UTC);
  TtcWriter w(&caps);
  writeColumnValue(w, ora::Number, 0, Value::number(QStringLiteral("-12.5")));
  writeColumnValue(w, ora::Varchar, 1, Value::text(longText));
  writeColumnValue(w, ora::Date, 0, Value::dateTime(when));
  TtcWriter second(&caps);
  writeColumnValue(second, ora::Number, 0, Value::integer(8));
  const QByteArray onlyFirst(1, char(0x01));

  auto first = std::make_unique<RowBatch>(3);
  RowBatch next(3);
  RowBatch *target = first.get();
  if (!firstEver) {
    TtcReader r(w.data(), &caps);
    d.decodeRow(r, QByteArray(), *first);
    if (newBatch) {
      // keepLastRow runs before the first batch is destroyed. The repeat must then come from the
      // decoder's own copy of the last row.
      d.keepLastRow(*first);
      first.reset();
      target = &next;
    }
  }
  TtcReader r2(second.data(), &caps);
  if (firstEver) {
    // With no earlier row, a left-out column has nothing to repeat, so decoding fails.
    QVERIFY_THROWS_EXCEPTION(ProtocolError, d.decodeRow(r2, onlyFirst, *target));
    return;
  }
  d.decodeRow(r2, onlyFirst, *target);
  RowStore store(3);
  store.appendBatch(std::move(*target));
  // The last row is index 1 within the same batch and index 0 in the next batch.
  const int last = store.rowCount() - 1;
  QCOMPARE(store.valueAt(last, 0).toString(), QStringLiteral("8"));
  QCOMPARE(store.valueAt(last, 1).toString(), longText);
  QCOMPARE(store.textAt(last, 2), QStringLiteral("2024-02-29 13:45:07"));
}

// A NUMBER bind written from a value takes a path without heap strings for
// short texts and whole numbers: the same bytes as the general encoder, the
// same error where the text is no number.
void TestNetCodec::numberBind_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("integer") << QStringLiteral("12345");
  QTest::newRow("negative decimal") << QStringLiteral("-12.50");
  QTest::newRow("zero") << QStringLiteral("0");
  QTest::newRow("small fraction") << QStringLiteral("0.0001234");
  QTest::newRow("exponent") << QStringLiteral("1.5E+10");
  QTest::newRow("blanks around") << QStringLiteral(" 7 ");
  QTest::newRow("forty-five digits") << QStringLiteral("123456789012345678901234567890123456789012345");
  QTest::newRow("longer than the stack buffer") << QStringLiteral("0.") + QString(70, QLatin1Char('1'));
  QTest::newRow("overflow") << QStringLiteral("1E+200");
  QTest::newRow("not a number") << QStringLiteral("12a");
  QTest::newRow("full-width digit") << QString::fromUtf8("１");
}

void TestNetCodec::numberBind() {
  QFETCH(QString, text);
  TtcCaps caps;
  // Returns the written bytes, or "ORA-" and the error code when writing throws, so errors and
  // successes compare as text.
  auto written = [&](const Value &v) -> QByteArray {
    TtcWriter w(&caps);
    try {
      writeColumnValue(w, ora::Number, 0, v);
    } catch (const DbException &e) {
      return QByteArray("ORA-") + QByteArray::number(e.code());
    }
    return w.data();
  };
  QByteArray expected;
  try {
    TtcWriter w(&caps);
    // The expected bytes are encodeNumber's result in CLR form, or its error code in the same text
    // form.
    w.clr(encodeNumber(text));
    expected = w.data();
  } catch (const DbException &e) {
    expected = QByteArray("ORA-") + QByteArray::number(e.code());
  }
  QCOMPARE(written(Value::number(text)), expected);
  QCOMPARE(written(Value::text(text)), expected);
  bool whole = false;
  // The integer path is checked only when the trimmed text parses as a qint64.
  const qint64 n = text.trimmed().toLongLong(&whole);
  if (whole) QCOMPARE(written(Value::integer(n)), expected);
}

QTEST_GUILESS_MAIN(TestNetCodec)
#include "test_net_codec.moc"
