/*
 * Runs the data layer's SQL on Firebird through the client's object interface. A connection
 * attaches to or creates a database and fixes the character set and codec its statements use.
 * Preparing a statement reads its parameter and column descriptions once; execute converts the
 * given values into an input message, and fetch decodes the output buffer row by row for the
 * caller's sink. Blobs travel separately, with just their id in the message, so the transaction of
 * the last execute must still be open while rows are read.
 */
#include "platform/db/FbDriver.h"

#include "platform/db/Charset.h"

#include <QDateTime>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace db::fb {
namespace {

// Character set ids as Firebird's message metadata reports them.
constexpr unsigned kCsNone = 0;
constexpr unsigned kCsOctets = 1;
constexpr unsigned kCsAscii = 2;
constexpr unsigned kCsUnicodeFss = 3;
constexpr unsigned kCsUtf8 = 4;
constexpr unsigned kCsLatin1 = 21;
constexpr unsigned kCsWin1252 = 53;
// Keeps a text and its two-byte length prefix within 32767 bytes.
constexpr unsigned kMaxVarying = 32765;
// Added to an ISC_DATE it gives Qt's Julian day: 58849 + 2400001 = 2458850, which is 1 January
// 2020.
constexpr qint64 kJulianOfDateZero = 2400001;  // ISC_DATE 0 is 17 Nov 1858

// An unlisted name gives the id of NONE. buildInput then labels text parameters with the column's
// own set instead of the connection's.
unsigned charsetIdOf(const QString& name) {
  const QString n = name.trimmed().toUpper();
  if (n == u"UTF8") return kCsUtf8;
  if (n == u"UNICODE_FSS") return kCsUnicodeFss;
  if (n == u"WIN1252") return kCsWin1252;
  if (n == u"ISO8859_1") return kCsLatin1;
  if (n == u"ASCII") return kCsAscii;
  return kCsNone;
}

// Turns a byte length into a column size in characters: 80 bytes of UTF8 give 20.
int bytesPerChar(unsigned cs) {
  switch (cs) {
    case kCsUtf8: return 4;
    case kCsUnicodeFss: return 3;
    default: return 1;
  }
}

// Unlike in charsetIdOf, names outside the list, NONE among them, map to a real codec,
// Windows-1252.
TextCodec codecOfName(const QString& name) {
  const QString n = name.trimmed().toUpper();
  if (n == u"UTF8" || n == u"UNICODE_FSS") return TextCodec::Utf8;
  if (n == u"ISO8859_1" || n == u"ASCII") return TextCodec::Latin1;
  return TextCodec::Win1252;
}

// Codec of a text column: the column's own set when it tells one, else the connection's.
TextCodec codecOfColumn(unsigned cs, TextCodec connection) {
  // OCTETS holds raw bytes, which must not pass through a text codec. NONE and unlisted sets fall
  // back to the connection's codec.
  switch (cs) {
    case kCsOctets: return TextCodec::Bytes;
    case kCsUtf8:
    case kCsUnicodeFss: return TextCodec::Utf8;
    case kCsWin1252: return TextCodec::Win1252;
    case kCsLatin1:
    case kCsAscii: return TextCodec::Latin1;
    default: return connection;
  }
}

QVariant decodeText(const char* s, int len, TextCodec codec) {
  switch (codec) {
    case TextCodec::Utf8: return QString::fromUtf8(s, len);
    case TextCodec::Latin1: return QString::fromLatin1(s, len);
    // fromRawData wraps the buffer without copying it, so the view must not outlive this call.
    case TextCodec::Win1252: return charset::fromWin1252(QByteArray::fromRawData(s, len));
    case TextCodec::Bytes: return QByteArray(s, len);
  }
  return {};
}

// Gives 1 for n of zero or less. 10^18 is the largest power that fits qint64, so n must not exceed
// 18.
qint64 pow10(int n) {
  qint64 r = 1;
  while (n-- > 0) r *= 10;
  return r;
}

bool isCurrency(const QVariant& v) { return v.metaType() == QMetaType::fromType<Currency>(); }

bool isIntegral(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

bool isTextValue(const QVariant& v) { return v.metaType().id() == QMetaType::QString; }

QString textOf(const QVariant& v) { return isTextValue(v) ? v.toString() : convert::toString(v); }

// Releases a Firebird interface when the scope ends unless taken.
template <class T>
struct Handle {
  T* p = nullptr;
  ~Handle() {
    if (!p) return;
    // Some interfaces, such as IXpbBuilder, end with dispose(), reference-counted ones with
    // release(); the compiler picks by which method exists.
    if constexpr (requires(T* t) { t->dispose(); })
      p->dispose();
    else
      p->release();
  }
  // Gives up ownership. Needed after a successful close(), which has already released the
  // interface, so that the destructor does not release it again.
  T* take() {
    T* r = p;
    p = nullptr;
    return r;
  }
};

// Nulls the caller's pointer, so a repeated call does nothing. A successful close releases the
// result set itself; release() is needed only when it fails. The error is swallowed because
// destructors come through here.
void closeQuietly(IResultSet*& rs) {
  if (!rs) return;
  Status st;
  try {
    rs->close(&st);
  } catch (const FbException&) {
    rs->release();
  }
  rs = nullptr;
}

}  // namespace

// --- transaction

FbTransaction::~FbTransaction() {
  // Still set when neither commit nor rollback has succeeded, so the open work is undone here. An
  // exception must not leave a destructor, hence release() as the last resort.
  if (!fTx) return;
  Status st;
  try {
    fTx->rollback(&st);
  } catch (const FbException&) {
    fTx->release();
  }
  fTx = nullptr;
}

void FbTransaction::commit() {
  Status st;
  guarded([&] { fTx->commit(&st); });
  // Reached only on success, as guarded throws otherwise. After a failed commit the handle stays,
  // so the caller or the destructor can still roll back.
  fTx = nullptr;
}

void FbTransaction::rollback() {
  Status st;
  guarded([&] { fTx->rollback(&st); });
  fTx = nullptr;
}

void FbTransaction::commitRetaining() {
  Status st;
  // fTx is kept, because a retaining commit makes the changes permanent but leaves the transaction
  // in use.
  guarded([&] { fTx->commitRetaining(&st); });
}

// --- connection

FbConnection::~FbConnection() { disconnect(); }

QByteArray FbConnection::encode(const QString& text) const { return charset::encode(text, fCharset); }

void FbConnection::connect(const Connection& c) {
  const QString path = c.database();
  if (path.trimmed().isEmpty()) throw Error(QStringLiteral("Database is not set"));
  const QString server = c.param(QStringLiteral("Server")).trimmed();
  const QString port = c.param(QStringLiteral("Port")).trimmed();
  const QString protocol = c.param(QStringLiteral("Protocol")).trimmed();
  // "Local" wins over a given server. Otherwise a server name or the protocol TCPIP selects TCP;
  // with neither, the bare path goes to the client library.
  const bool tcp = protocol.compare(QStringLiteral("Local"), Qt::CaseInsensitive) != 0 &&
                   (!server.isEmpty() || protocol.compare(QStringLiteral("TCPIP"), Qt::CaseInsensitive) == 0);
  QString target = path;
  if (tcp) {
    const QString host = server.isEmpty() ? QStringLiteral("localhost") : server;
    // Server srv, port 3051 and path /data/a.fdb give srv/3051:/data/a.fdb; without a port it is
    // srv:/data/a.fdb.
    target = host + (port.isEmpty() ? QString() : u'/' + port) + u':' + path;
  }

  // The set, its id and its codec belong together: the name goes out below as lc_ctype, the id
  // labels parameters and the codec decodes results.
  fCharset = c.characterSet();
  fCharsetId = charsetIdOf(fCharset);
  fCodec = codecOfName(fCharset);
  const int dialect = c.sqlDialect();
  fDialect = dialect;
  const bool create = c.param(QStringLiteral("CreateDatabase")).compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0;
  bool noTriggers = false;
  // Options are separated by semicolons; those other than no_db_triggers are ignored.
  for (const QString& option : c.param(QStringLiteral("IBAdvanced")).split(u';', Qt::SkipEmptyParts)) {
    const QString o = option.trimmed();
    if (o.compare(QStringLiteral("no_db_triggers=1"), Qt::CaseInsensitive) == 0 ||
        o.compare(QStringLiteral("no_db_triggers=true"), Qt::CaseInsensitive) == 0)
      noTriggers = true;
  }

  checkUserName(c.userName());
  Status st;
  try {
    Handle<IXpbBuilder> dpb;
    dpb.p = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    auto putText = [&](unsigned char tag, const QString& v) {
      // An empty value is left out of the block rather than sent as an empty string.
      if (!v.isEmpty()) dpb.p->insertString(&st, tag, v.toUtf8().constData());
    };
    // Tells the client that the path and the strings in this block are UTF-8, which is how target
    // and putText encode them.
    dpb.p->insertTag(&st, isc_dpb_utf8_filename);
    putText(isc_dpb_user_name, c.userName());
    putText(isc_dpb_password, c.param(QStringLiteral("Password")));
    putText(isc_dpb_sql_role_name, c.param(QStringLiteral("RoleName")).trimmed());
    putText(isc_dpb_lc_ctype, fCharset);
    dpb.p->insertInt(&st, isc_dpb_sql_dialect, dialect);
    if (noTriggers) dpb.p->insertInt(&st, isc_dpb_no_db_triggers, 1);
    if (create) {
      // The tags above describe this connection; the set_db ones are stored in the new database as
      // its dialect and default character set.
      dpb.p->insertInt(&st, isc_dpb_set_db_sql_dialect, dialect);
      if (fCharset != u"NONE") putText(isc_dpb_set_db_charset, fCharset);
      bool ok = false;
      const int pageSize = c.param(QStringLiteral("PageSize")).toInt(&ok);
      // A missing, non-numeric or non-positive page size is not sent, which leaves the choice to
      // the server.
      if (ok && pageSize > 0) dpb.p->insertInt(&st, isc_dpb_page_size, pageSize);
    }
    Handle<IProvider> provider;
    provider.p = master()->getDispatcher();
    const QByteArray t = target.toUtf8();
    const unsigned len = dpb.p->getBufferLength(&st);
    const unsigned char* buf = dpb.p->getBuffer(&st);
    fAtt = create ? provider.p->createDatabase(&st, t.constData(), len, buf)
                  : provider.p->attachDatabase(&st, t.constData(), len, buf);
  } catch (const FbException& e) {
    QString text = statusText(e.getStatus());
    const int code = statusCode(e.getStatus());
    // An I/O error text may not say which database was meant, so the path is added unless it is
    // already there.
    if (code == isc_io_error && !text.contains(path)) text += QStringLiteral("\nDatabase: ") + path;
    throw Error(text, code);
  }
}

void FbConnection::disconnect() {
  // Statements hold cursors and handles that depend on the attachment, so they must go before it
  // is detached.
  releaseStatements();
  if (!fAtt) return;
  Status st;
  try {
    fAtt->detach(&st);
  } catch (const FbException&) {
    fAtt->release();
  }
  fAtt = nullptr;
}

std::unique_ptr<detail::TransactionDriver> FbConnection::startTransaction(IsolationLevel level) {
  // Common to the three levels: read-write, and waiting on a lock conflict instead of failing at
  // once.
  std::vector<unsigned char> tpb{isc_tpb_version3, isc_tpb_write, isc_tpb_wait};
  switch (level) {
    case IsolationLevel::ReadCommitted:
      tpb.push_back(isc_tpb_read_committed);
      // Readers get the latest committed version of a record instead of waiting for one that is
      // being changed.
      tpb.push_back(isc_tpb_rec_version);
      break;
    case IsolationLevel::Snapshot:
      tpb.push_back(isc_tpb_concurrency);
      break;
    case IsolationLevel::Serializable:
      tpb.push_back(isc_tpb_consistency);
      break;
  }
  Status st;
  ITransaction* tx = guarded([&] { return fAtt->startTransaction(&st, unsigned(tpb.size()), tpb.data()); });
  return std::make_unique<FbTransaction>(tx);
}

std::unique_ptr<detail::StatementDriver> FbConnection::prepare(detail::TransactionDriver& tx, const QString& sql,
                                                               int dialect) {
  // The server reads the statement in the connection's character set, and the length passed below
  // counts encoded bytes, not characters.
  const QByteArray text = encode(sql);
  Status st;
  // The cast is unchecked, so tx must be an FbTransaction. Prefetching brings the descriptions
  // along with the prepare, since the FbStatement constructor asks for them at once.
  IStatement* stmt = guarded([&] {
    return fAtt->prepare(&st, static_cast<FbTransaction&>(tx).handle(), unsigned(text.size()), text.constData(),
                         unsigned(dialect), IStatement::PREPARE_PREFETCH_METADATA);
  });
  return std::make_unique<FbStatement>(this, stmt, dialect);
}

detail::ProcInfo FbConnection::describeProcedure(detail::TransactionDriver& tx, const QString& name) {
  // Names are matched as the system tables store them. A quoted name keeps its case and has its
  // doubled quotes halved, so "Get""X" becomes Get"X; an unquoted get_x becomes GET_X.
  QString stored = name.trimmed();
  if (stored.size() >= 2 && stored.startsWith(u'"') && stored.endsWith(u'"'))
    stored = stored.mid(1, stored.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  else
    stored = stored.toUpper();

  detail::ProcInfo info;
  bool found = false;
  // Prepares, binds the stored name and reads to the end; the local statement frees its handles on
  // return.
  auto run = [&](const QString& sql, const std::function<void(QVector<QVariant>&&)>& sink) {
    auto stmt = prepare(tx, sql, fDialect);
    stmt->execute(tx, {detail::BindValue{stored, FieldType::String}});
    stmt->fetch(sink);
  };
  run(QStringLiteral("SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_TYPE FROM RDB$PROCEDURES "
                     "WHERE RDB$PROCEDURE_NAME = ? AND RDB$PACKAGE_NAME IS NULL"),
      [&](QVector<QVariant>&& row) {
        found = true;
        info.name = row[0].toString();
        info.selectable = row[1].toInt() == 1;
      });
  if (!found) throw Error(QStringLiteral("Stored procedure '%1' not found").arg(name));
  // Inputs (type 0) come before outputs (type 1), each group in declared order, so params can be
  // matched by position.
  run(QStringLiteral("SELECT RDB$PARAMETER_NAME, RDB$PARAMETER_TYPE FROM RDB$PROCEDURE_PARAMETERS "
                     "WHERE RDB$PROCEDURE_NAME = ? AND RDB$PACKAGE_NAME IS NULL "
                     "ORDER BY RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER"),
      [&](QVector<QVariant>&& row) { info.params.append(detail::ProcParam{row[0].toString(), row[1].toInt() == 1}); });
  return info;
}

// --- statement

FbStatement::FbStatement(FbConnection* owner, IStatement* stmt, int dialect)
    : StatementDriver(owner), fConn(owner), fStmt(stmt), fDialect(dialect) {
  // A constructor that throws gets no destructor call, so the catch block has to release stmt and
  // whatever else was obtained by then.
  Status st;
  try {
    fRawType = fStmt->getType(&st);
    switch (fRawType) {
      case isc_info_sql_stmt_select:
      case isc_info_sql_stmt_select_for_upd: fKind = Kind::Select; break;
      case isc_info_sql_stmt_insert:
      case isc_info_sql_stmt_update:
      case isc_info_sql_stmt_delete: fKind = Kind::Modify; break;
      case isc_info_sql_stmt_exec_procedure: fKind = Kind::Procedure; break;
      case isc_info_sql_stmt_ddl: fKind = Kind::Ddl; break;
      default: fKind = Kind::Other; break;
    }

    Handle<IMessageMetadata> in;
    in.p = fStmt->getInputMetadata(&st);
    const unsigned inCount = in.p->getCount(&st);
    fIn.reserve(inCount);
    for (unsigned i = 0; i < inCount; ++i)
      fIn.push_back(InCol{in.p->getType(&st, i), in.p->getSubType(&st, i), in.p->getLength(&st, i),
                          in.p->getScale(&st, i), in.p->getCharSet(&st, i)});

    // Held until releaseHandles: execute passes it back to the server, so rows arrive in the
    // layout whose offsets are recorded here.
    fOutMeta = fStmt->getOutputMetadata(&st);
    const unsigned outCount = fOutMeta->getCount(&st);
    fOutBuf.assign(fOutMeta->getMessageLength(&st), 0);
    for (unsigned i = 0; i < outCount; ++i) {
      OutCol c{fOutMeta->getType(&st, i), fOutMeta->getSubType(&st, i), fOutMeta->getLength(&st, i),
               fOutMeta->getScale(&st, i), fOutMeta->getOffset(&st, i), fOutMeta->getNullOffset(&st, i),
               FieldType::Unknown, fConn->codec()};
      const unsigned cs = fOutMeta->getCharSet(&st, i);
      FieldDef def;
      def.name = QString::fromUtf8(fOutMeta->getAlias(&st, i));
      def.required = !fOutMeta->isNullable(&st, i);
      // A scaled integer holds decimals: scale -2 means two places. The precision passed is the
      // number of digits the integer type can hold in full.
      auto bcd = [&](int precision) {
        def.type = FieldType::BCD;
        def.precision = precision;
        def.scale = -c.scale;
      };
      switch (c.type) {
        case SQL_TEXT:
        case SQL_VARYING:
          c.codec = codecOfColumn(cs, fConn->codec());
          // OCTETS columns hold bytes rather than text, so they appear as Blob fields although the
          // server sends them inline.
          def.type = c.codec == TextCodec::Bytes ? FieldType::Blob : FieldType::String;
          def.size = int(c.length) / bytesPerChar(c.codec == TextCodec::Bytes ? kCsOctets : cs);
          break;
        case SQL_SHORT:
          if (c.scale < 0) bcd(4); else def.type = FieldType::SmallInt;
          break;
        case SQL_LONG:
          if (c.scale < 0) bcd(9); else def.type = FieldType::Integer;
          break;
        case SQL_INT64:
          if (c.scale < 0) bcd(18); else def.type = FieldType::LargeInt;
          break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: def.type = FieldType::Float; break;
        case SQL_TIMESTAMP: def.type = FieldType::DateTime; break;
        case SQL_TYPE_DATE: def.type = FieldType::Date; break;
        case SQL_TYPE_TIME: def.type = FieldType::Time; break;
        case SQL_BOOLEAN: def.type = FieldType::Boolean; break;
        case SQL_BLOB:
          // Sub type 1 is text; the others stay raw bytes.
          def.type = c.subType == 1 ? FieldType::Memo : FieldType::Blob;
          if (c.subType == 1) c.codec = fConn->codec();
          break;
        default: def.type = FieldType::String; break;  // NULL literals, arrays: read as null
      }
      c.fieldType = def.type;
      fOut.push_back(c);
      fColumns.append(def);
    }
  } catch (const FbException& e) {
    releaseHandles();
    throw Error(statusText(e.getStatus()), statusCode(e.getStatus()));
  }
}

FbStatement::~FbStatement() { releaseHandles(); }

// Each pointer is nulled, so a second call does nothing. The cursor goes before the statement it
// was opened from. With fStmt null, execute refuses to run and rowsAffected returns 0.
void FbStatement::releaseHandles() {
  closeCursor();
  if (fInMeta) fInMeta->release();
  fInMeta = nullptr;
  fInSpecs.clear();
  if (fOutMeta) fOutMeta->release();
  fOutMeta = nullptr;
  if (fStmt) {
    Status st;
    try {
      fStmt->free(&st);
    } catch (const FbException&) {
      fStmt->release();
    }
  }
  fStmt = nullptr;
  fTx = nullptr;
}

void FbStatement::closeCursor() { closeQuietly(fCursor); }

namespace {

// A value ready to be written into the input message.
struct InValue {
  // Kind as sent, which may differ from what the server described: an integer for a SMALLINT
  // parameter goes out as SQL_INT64.
  unsigned type = 0;
  int subType = 0;
  unsigned length = 0;
  int scale = 0;
  unsigned charSet = 0;
  bool null = false;
  QByteArray bytes;  // VARYING text and blob contents
  qint64 i = 0;
  double f = 0;
  QDateTime dt;
  bool b = false;
};

}  // namespace

// Works in three passes: convert each value to an InValue, rebuild the message layout if needed,
// fill the buffer. It relies on execute having checked the number of inputs and set fTx.
void FbStatement::buildInput(const QVector<detail::BindValue>& inputs) {
  const size_t n = fIn.size();
  std::vector<InValue> values(n);
  const unsigned connCs = fConn->charsetId();

  for (size_t k = 0; k < n; ++k) {
    const InCol& d = fIn[k];
    const QVariant& v = inputs[qsizetype(k)].value;
    const FieldType declared = inputs[qsizetype(k)].type;
    InValue& x = values[k];
    x.type = d.type;
    x.subType = d.subType;
    x.length = d.length;
    x.scale = d.scale;
    x.charSet = d.charSet;
    // A null keeps the described type, as only its flag matters.
    if (v.isNull()) {
      x.null = true;
      if (x.type == SQL_NULL) x.length = 0;
      continue;
    }
    const bool bytesValue = v.metaType().id() == QMetaType::QByteArray;
    // Text is encoded in the connection's set and labelled cs. A byte array is labelled OCTETS
    // whatever cs says, so the server does not take it for text.
    auto asVarying = [&](unsigned cs) {
      if (bytesValue) {
        x.bytes = v.toByteArray();
        cs = kCsOctets;
      } else {
        x.bytes = cs == kCsOctets ? convert::toBytes(v) : fConn->encode(textOf(v));
      }
      if (unsigned(x.bytes.size()) > kMaxVarying) {  // too long for VARCHAR: sent as a blob, the server converts
        x.type = SQL_BLOB;
        x.subType = cs == kCsOctets ? 0 : 1;
        x.length = sizeof(ISC_QUAD);
        x.charSet = cs == kCsOctets ? kCsNone : cs;
        x.scale = 0;
        return;
      }
      x.type = SQL_VARYING;
      x.subType = 0;
      x.scale = 0;
      x.charSet = cs;
      // The declared length serves as a minimum, which keeps the layout stable between calls: for
      // a 10-byte VARCHAR, 'ab' and 'abcdef' both give 10. Longer values raise it and leave the
      // verdict to the server.
      x.length = std::max<unsigned>(unsigned(x.bytes.size()), (d.type == SQL_VARYING || d.type == SQL_TEXT) ? d.length : 0);
      // An empty text for a parameter without a text length of its own would otherwise declare
      // zero bytes.
      if (x.length == 0) x.length = 1;
    };
    // An OCTETS column keeps its label, a NONE connection takes over a text column's set, and in
    // the remaining cases the connection's set is named.
    const unsigned textCs = (d.charSet == kCsOctets || connCs == kCsNone) && (d.type == SQL_TEXT || d.type == SQL_VARYING)
                                ? d.charSet
                                : (connCs == kCsNone ? kCsNone : connCs);
    // The scale is zero or negative, so places counts decimals. At scale -2 a double of 12.5 is
    // sent as llround(12.5 * 100) = 1250.
    auto asInt64 = [&](int scale) {
      x.type = SQL_INT64;
      x.subType = 0;
      x.length = 8;
      x.scale = scale;
      x.charSet = 0;
      const int places = -scale;
      if (isCurrency(v)) {
        x.i = v.value<Currency>().toScaled(places);
      } else if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        x.i = std::llround(v.toDouble() * double(pow10(places)));
      } else if (isTextValue(v)) {
        const QString s = v.toString().trimmed();
        bool ok = false;
        // Reading whole numbers directly covers the full 64-bit range; Currency is tried when that
        // fails or decimals are wanted.
        if (places == 0) x.i = s.toLongLong(&ok);
        if (!ok) {
          const Currency c = Currency::fromString(s, &ok);
          if (ok) x.i = c.toScaled(places);
        }
        if (!ok) asVarying(textCs);  // the server converts it (or reports why not)
      } else {
        x.i = convert::toLargeInt(v) * pow10(places);
      }
    };
    auto asDouble = [&] {
      x.type = SQL_DOUBLE;
      x.subType = 0;
      x.length = 8;
      x.scale = 0;
      x.charSet = 0;
      if (isTextValue(v)) {
        bool ok = false;
        // Accepts a decimal comma, so 3,5 is read as 3.5. A text with both separators, such as
        // 1.234,5, does not parse and goes to the server as text.
        x.f = v.toString().trimmed().replace(u',', u'.').toDouble(&ok);
        if (!ok) asVarying(textCs);
      } else if (isCurrency(v)) {
        x.f = v.value<Currency>().toDouble();
      } else {
        x.f = convert::toFloat(v);
      }
    };
    auto asDate = [&](unsigned type) {
      x.type = type;
      x.subType = 0;
      x.scale = 0;
      x.charSet = 0;
      x.length = type == SQL_TIMESTAMP ? 8 : 4;
      if (isTextValue(v)) {
        QDateTime dt;
        // A conversion error is no failure here: dt stays invalid, and the text is passed on
        // below.
        try {
          dt = convert::toDateTime(v);
        } catch (const Error&) {
        }
        if (!dt.isValid()) {
          asVarying(textCs);  // 'NOW', 'TODAY' and other texts the server knows
          return;
        }
        x.dt = dt;
      } else if (v.metaType().id() == QMetaType::QTime) {
        // A bare time needs some date to fill a QDateTime. For a TIME parameter only the time part
        // is written.
        x.dt = QDateTime(QDate(1899, 12, 30), v.toTime());
      } else {
        x.dt = convert::toDateTime(v);
      }
    };
    auto asBlob = [&](int subType) {
      x.type = SQL_BLOB;
      x.subType = subType;
      x.length = sizeof(ISC_QUAD);
      x.scale = 0;
      // Only a non-binary value for sub type 1 goes through the connection's character set.
      if (bytesValue || subType != 1)
        x.bytes = convert::toBytes(v);
      else
        x.bytes = fConn->encode(textOf(v));
      if (subType == 1 && connCs != kCsNone) x.charSet = connCs;  // the server converts to the column's set
    };

    switch (d.type) {
      case SQL_BLOB: asBlob(d.subType); break;
      case SQL_TEXT:
      case SQL_VARYING: asVarying(textCs); break;
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64:
        if (v.metaType().id() == QMetaType::Bool) {
          x.type = SQL_INT64;
          x.length = 8;
          // True is 1 in the parameter's scale: at scale -2 it is sent as 100.
          x.i = v.toBool() ? pow10(-d.scale) : 0;
        } else {
          asInt64(d.scale);
        }
        break;
      case SQL_FLOAT:
      case SQL_DOUBLE:
      case SQL_D_FLOAT: asDouble(); break;
      case SQL_TIMESTAMP:
      case SQL_TYPE_DATE:
      case SQL_TYPE_TIME: asDate(d.type); break;
      case SQL_BOOLEAN:
        x.length = 1;
        x.b = convert::toBoolean(v);
        break;
      default: {  // SQL_NULL and the like: the value's own kind
        // The declared field type comes first, since a value alone does not tell a memo from a
        // short string.
        if (declared == FieldType::Memo || declared == FieldType::Blob) {
          asBlob(declared == FieldType::Memo ? 1 : 0);
          if (declared == FieldType::Memo) x.charSet = connCs;
        } else if (isTextValue(v) || bytesValue) {
          asVarying(bytesValue ? kCsOctets : connCs);
        } else if (v.metaType().id() == QMetaType::Bool) {
          x.type = SQL_BOOLEAN;
          x.length = 1;
          x.b = v.toBool();
        } else if (isCurrency(v)) {
          asInt64(-4);
        } else if (isIntegral(v)) {
          asInt64(0);
        } else if (v.metaType().id() == QMetaType::QDate) {
          // Below dialect 3 there is no date type without a time, so a timestamp is sent.
          asDate(fDialect >= 3 ? SQL_TYPE_DATE : SQL_TIMESTAMP);
        } else if (v.metaType().id() == QMetaType::QTime) {
          asDate(SQL_TYPE_TIME);
        } else if (v.metaType().id() == QMetaType::QDateTime) {
          asDate(SQL_TIMESTAMP);
        } else {
          asDouble();
        }
        break;
      }
    }
  }

  // Message layout, rebuilt only when the kinds sent change.
  std::vector<InSpec> specs(n);
  for (size_t k = 0; k < n; ++k) {
    const InValue& x = values[k];
    specs[k] = InSpec{x.type, x.subType, x.length, x.scale, x.charSet};
  }
  Status st;
  // A null integer keeps its described type while a value becomes SQL_INT64, so switching between
  // them rebuilds too. The old layout is dropped first: if building fails, fInMeta stays null and
  // the next call starts afresh.
  if (!fInMeta || specs != fInSpecs) {
    if (fInMeta) fInMeta->release();
    fInMeta = nullptr;
    guarded([&] {
      Handle<IMetadataBuilder> b;
      b.p = master()->getMetadataBuilder(&st, unsigned(n));
      for (unsigned k = 0; k < n; ++k) {
        // The low bit marks the parameter as nullable, so a null can be sent whatever the server
        // described.
        b.p->setType(&st, k, specs[k].type | 1);
        b.p->setSubType(&st, k, specs[k].subType);
        b.p->setLength(&st, k, specs[k].length);
        b.p->setCharSet(&st, k, specs[k].charSet);
        b.p->setScale(&st, k, specs[k].scale);
      }
      fInMeta = b.p->getMetadata(&st);
      fInBuf.assign(fInMeta->getMessageLength(&st), 0);
      fInOffsets.resize(n);
      fInNullOffsets.resize(n);
      for (unsigned k = 0; k < n; ++k) {
        // Offsets are asked for, not computed, because alignment padding depends on the types.
        fInOffsets[k] = fInMeta->getOffset(&st, k);
        fInNullOffsets[k] = fInMeta->getNullOffset(&st, k);
      }
    });
    fInSpecs = specs;
  }

  unsigned char* buf = fInBuf.data();
  for (size_t k = 0; k < n; ++k) {
    const InValue& x = values[k];
    const short nullFlag = x.null ? -1 : 0;
    // Written for non-null values too: the buffer is reused and may still hold -1 from the last
    // call.
    std::memcpy(buf + fInNullOffsets[k], &nullFlag, sizeof nullFlag);
    if (x.null) continue;
    unsigned char* p = buf + fInOffsets[k];
    switch (x.type) {
      case SQL_VARYING: {
        // Fits in two bytes, as asVarying turns anything above kMaxVarying into a blob.
        const auto len = static_cast<unsigned short>(x.bytes.size());
        std::memcpy(p, &len, sizeof len);
        std::memcpy(p + 2, x.bytes.constData(), len);
        break;
      }
      case SQL_INT64: std::memcpy(p, &x.i, 8); break;
      case SQL_DOUBLE: std::memcpy(p, &x.f, 8); break;
      case SQL_BOOLEAN: *p = x.b ? FB_TRUE : FB_FALSE; break;
      case SQL_TIMESTAMP:
      case SQL_TYPE_DATE:
      case SQL_TYPE_TIME: {
        const QDate date = x.dt.date();
        const QTime time = x.dt.time();
        const ISC_DATE dd = date.isValid() ? util()->encodeDate(unsigned(date.year()), unsigned(date.month()), unsigned(date.day())) : 0;
        // Firebird counts time in 1/10000 second, hence milliseconds times 10.
        const ISC_TIME tt = util()->encodeTime(unsigned(time.hour()), unsigned(time.minute()), unsigned(time.second()),
                                               unsigned(time.msec()) * 10);
        if (x.type == SQL_TIMESTAMP) {
          const ISC_TIMESTAMP ts{dd, tt};
          std::memcpy(p, &ts, sizeof ts);
        } else if (x.type == SQL_TYPE_DATE) {
          std::memcpy(p, &dd, sizeof dd);
        } else {
          std::memcpy(p, &tt, sizeof tt);
        }
        break;
      }
      case SQL_BLOB: {
        // The contents go to the server ahead of the statement, and the id received stands for
        // them in the message. An empty value still creates a blob, which keeps it distinct from
        // null.
        ISC_QUAD id{};
        guarded([&] {
          Handle<IBlob> blob;
          blob.p = fConn->attachment()->createBlob(&st, fTx, &id, 0, nullptr);
          // A segment's length is limited to 16 bits, so contents go in pieces: 70000 bytes are
          // sent as 32768, 32768 and 4464.
          constexpr qsizetype kChunk = 32 * 1024;
          for (qsizetype pos = 0; pos < x.bytes.size(); pos += kChunk) {
            const qsizetype len = std::min(kChunk, x.bytes.size() - pos);
            blob.p->putSegment(&st, unsigned(len), x.bytes.constData() + pos);
          }
          blob.p->close(&st);
          blob.take();
        });
        std::memcpy(p, &id, sizeof id);
        break;
      }
      default: break;
    }
  }
}

void FbStatement::execute(detail::TransactionDriver& txd, const QVector<detail::BindValue>& inputs) {
  if (!fStmt) throw Error(QStringLiteral("Statement is no longer prepared (connection closed)"));
  // The previous run's cursor and any output row not yet fetched are dropped before the new run.
  closeCursor();
  fHasOutputRow = false;
  // Borrowed, not owned. It must be set before buildInput, which creates blobs in it, and stay
  // open until fetch is done, because readBlob uses it.
  fTx = static_cast<FbTransaction&>(txd).handle();
  if (size_t(inputs.size()) != fIn.size())
    throw Error(QStringLiteral("Statement expects %1 parameter values, %2 given").arg(fIn.size()).arg(inputs.size()));
  if (!fIn.empty()) buildInput(inputs);
  IMessageMetadata* inMeta = fIn.empty() ? nullptr : fInMeta;
  void* inBuf = fIn.empty() ? nullptr : fInBuf.data();
  Status st;
  guarded([&] {
    // Only a select opens a cursor. Other kinds run to completion here, and their output row, if
    // they have one, waits in fOutBuf for fetch.
    if (fKind == Kind::Select) {
      fCursor = fStmt->openCursor(&st, fTx, inMeta, inBuf, fOutMeta, 0);
    } else {
      fStmt->execute(&st, fTx, inMeta, inBuf, fOut.empty() ? nullptr : fOutMeta, fOut.empty() ? nullptr : fOutBuf.data());
      fHasOutputRow = !fOut.empty();
    }
  });
}

void FbStatement::fetch(const detail::RowSink& sink) {
  if (fCursor) {
    Status st;
    // fetchNext overwrites fOutBuf, so a row is decoded in full, blobs included, before the next
    // one. The cursor is closed on each way out, also when the sink throws.
    try {
      while (fCursor->fetchNext(&st, fOutBuf.data()) == IStatus::RESULT_OK) sink(decodeRow(fOutBuf.data()));
    } catch (const FbException& e) {
      closeCursor();
      throw Error(statusText(e.getStatus()), statusCode(e.getStatus()));
    } catch (...) {
      closeCursor();
      throw;
    }
    closeCursor();
  } else if (fHasOutputRow) {
    // Cleared first, so the single row is not delivered again even if decoding or the sink fails.
    fHasOutputRow = false;
    QVector<QVariant> row = guarded([&] { return decodeRow(fOutBuf.data()); });
    sink(std::move(row));
  }
}

int FbStatement::rowsAffected() {
  if (!fStmt) return 0;
  Status st;
  return int(guarded([&] { return fStmt->getAffectedRecords(&st); }));
}

QVector<QVariant> FbStatement::decodeRow(const unsigned char* buf) {
  const size_t n = fOut.size();
  QVector<QVariant> row(static_cast<qsizetype>(n));
  QVariant* out = row.data();
  for (size_t k = 0; k < n; ++k) {
    const OutCol& c = fOut[k];
    short nullFlag;
    // fOutBuf is a plain byte buffer, so values are copied out instead of being read through a
    // cast pointer, which would break C++ aliasing rules.
    std::memcpy(&nullFlag, buf + c.nullOffset, sizeof nullFlag);
    // The slot keeps its default, an invalid QVariant, which stands for null.
    if (nullFlag) continue;
    const unsigned char* p = buf + c.offset;
    switch (c.type) {
      case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        out[k] = decodeText(reinterpret_cast<const char*>(p + 2), len, c.codec);
        break;
      }
      case SQL_TEXT: {
        int len = int(c.length);
        // CHAR values arrive padded with blanks: 'AB' in a CHAR(5) is cut back to two characters.
        // Binary values keep their full length, as a 0x20 byte there can be data.
        if (c.codec != TextCodec::Bytes)
          while (len > 0 && p[len - 1] == ' ') --len;
        out[k] = decodeText(reinterpret_cast<const char*>(p), len, c.codec);
        break;
      }
      case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, p, sizeof v);
        // A negative scale gives the number of decimals, so 1250 at scale -2 stands for 12.50.
        out[k] = c.scale < 0 ? QVariant::fromValue(Currency::fromScaled(v, -c.scale)) : QVariant(int(v));
        break;
      }
      case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        out[k] = c.scale < 0 ? QVariant::fromValue(Currency::fromScaled(v, -c.scale)) : QVariant(int(v));
        break;
      }
      case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        out[k] = c.scale < 0 ? QVariant::fromValue(Currency::fromScaled(v, -c.scale)) : QVariant(v);
        break;
      }
      case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        out[k] = double(v);
        break;
      }
      case SQL_DOUBLE:
      case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        out[k] = v;
        break;
      }
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        // Dividing by 10 turns 1/10000 seconds into milliseconds: 432005000 becomes 43200500, or
        // 12:00:00.500. Anything finer is cut off.
        out[k] = QDateTime(QDate::fromJulianDay(qint64(ts.timestamp_date) + kJulianOfDateZero),
                           QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
        break;
      }
      case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        out[k] = QDate::fromJulianDay(qint64(d) + kJulianOfDateZero);
        break;
      }
      case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        out[k] = QTime::fromMSecsSinceStartOfDay(int(t / 10));
        break;
      }
      case SQL_BOOLEAN: out[k] = *p != 0; break;
      case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // Contents are read at once, which costs extra server calls for each non-null blob in a
        // row.
        out[k] = readBlob(id, c);
        break;
      }
      default: break;
    }
  }
  return row;
}

// Lets FbException through; fetch, which calls it by way of decodeRow, turns it into db::Error.
QVariant FbStatement::readBlob(const ISC_QUAD& id, const OutCol& col) {
  Status st;
  QByteArray bytes;
  ISC_QUAD blobId = id;
  Handle<IBlob> blob;
  blob.p = fConn->attachment()->openBlob(&st, fTx, &blobId, 0, nullptr);
  char chunk[32 * 1024];
  for (;;) {
    unsigned got = 0;
    const int rc = blob.p->getSegment(&st, sizeof chunk, chunk, &got);
    // A segment larger than the chunk arrives in parts with a result code of its own, so nothing
    // but RESULT_NO_DATA may end the loop.
    if (rc == IStatus::RESULT_NO_DATA) break;
    bytes.append(chunk, qsizetype(got));
  }
  blob.p->close(&st);
  blob.take();
  // Decoded only after joining, as a chunk can end in the middle of a multi-byte character.
  if (col.fieldType == FieldType::Memo) return decodeText(bytes.constData(), int(bytes.size()), col.codec);
  return bytes;
}

}  // namespace db::fb

namespace db::detail {
// The driver is returned unattached: connect must succeed before startTransaction or prepare,
// which use fAtt.
std::unique_ptr<ConnectionDriver> makeFbDriver() { return std::make_unique<fb::FbConnection>(); }
}  // namespace db::detail
