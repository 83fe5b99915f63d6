/*
 * Puts the generic connection, transaction and statement drivers on top of raw Firebird interface
 * pointers. The connection holds the attachment and creates the other two, handing them out as
 * unique_ptr to their base classes. A statement receives its transaction with each execute call
 * and passes fetched rows to the caller's sink. It refers back to its connection through a plain
 * pointer, which does not keep the connection alive.
 */
#pragma once
// Firebird road of the data layer through the client's OO API.
#include "platform/db/Driver.h"
#include "platform/db/FbCommon.h"

#include <QByteArray>
#include <vector>

namespace db::fb {

class FbConnection;

class FbTransaction final : public detail::TransactionDriver {
public:
  // Stores the pointer as given, without addRef, so the object works on the reference the caller
  // already had.
  explicit FbTransaction(Firebird::ITransaction* tx) : fTx(tx) {}
  ~FbTransaction() override;
  void commit() override;
  void rollback() override;
  void commitRetaining() override;
  Firebird::ITransaction* handle() const { return fTx; }

private:
  Firebird::ITransaction* fTx;
};

// Text decoder of one column, chosen once per statement.
enum class TextCodec { Utf8, Win1252, Latin1, Bytes };

class FbStatement final : public detail::StatementDriver {
public:
  FbStatement(FbConnection* owner, Firebird::IStatement* stmt, int dialect);
  ~FbStatement() override;

  Kind kind() const override { return fKind; }
  int inputCount() const override { return int(fIn.size()); }
  // The reference points into this object; copy the list if it must outlast the statement.
  const QList<FieldDef>& columns() const override { return fColumns; }
  void execute(detail::TransactionDriver& tx, const QVector<detail::BindValue>& inputs) override;
  void fetch(const detail::RowSink& sink) override;
  int rowsAffected() override;

protected:
  void releaseHandles() override;

private:
  struct InCol {  // as described by the server
    unsigned type;
    int subType;
    unsigned length;
    int scale;
    unsigned charSet;
  };
  struct InSpec {  // as sent
    unsigned type;
    int subType;
    unsigned length;
    int scale;
    unsigned charSet;
    // Memberwise equality also makes two vectors of specs comparable: the same text parameter sent
    // with length 5 and then 6 counts as different.
    bool operator==(const InSpec&) const = default;
  };
  struct OutCol {
    unsigned type;
    int subType;
    unsigned length;
    int scale;
    unsigned offset;
    // Firebird keeps the null flag as a 16-bit value at an offset of its own, apart from the data.
    unsigned nullOffset;
    FieldType fieldType;
    TextCodec codec;
  };

  void buildInput(const QVector<detail::BindValue>& inputs);
  QVector<QVariant> decodeRow(const unsigned char* buffer);
  // A row carries only the blob's id, so the content takes separate reads; no transaction is
  // passed in, hence the one kept in fTx.
  QVariant readBlob(const ISC_QUAD& id, const OutCol& col);
  void closeCursor();

  FbConnection* fConn;
  Firebird::IStatement* fStmt;
  int fDialect;
  Kind fKind = Kind::Other;
  unsigned fRawType = 0;
  std::vector<InCol> fIn;
  std::vector<OutCol> fOut;
  QList<FieldDef> fColumns;
  Firebird::IMessageMetadata* fOutMeta = nullptr;
  std::vector<unsigned char> fOutBuf;
  // Input message of the last execution; rebuilt when the kinds of the values change.
  std::vector<InSpec> fInSpecs;
  Firebird::IMessageMetadata* fInMeta = nullptr;
  std::vector<unsigned char> fInBuf;
  std::vector<unsigned> fInOffsets;
  std::vector<unsigned> fInNullOffsets;
  Firebird::IResultSet* fCursor = nullptr;
  Firebird::ITransaction* fTx = nullptr;  // of the last execution (blobs are read through it)
  bool fHasOutputRow = false;
};

class FbConnection final : public detail::ConnectionDriver {
public:
  FbConnection() = default;
  ~FbConnection() override;

  void connect(const Connection& connection) override;
  void disconnect() override;
  std::unique_ptr<detail::TransactionDriver> startTransaction(IsolationLevel level) override;
  std::unique_ptr<detail::StatementDriver> prepare(detail::TransactionDriver& tx, const QString& sql, int dialect) override;
  detail::ProcInfo describeProcedure(detail::TransactionDriver& tx, const QString& name) override;
  QString name() const override { return QStringLiteral("FB"); }

  Firebird::IAttachment* attachment() const { return fAtt; }
  const QString& charset() const { return fCharset; }
  unsigned charsetId() const { return fCharsetId; }  // 0 for NONE or an id not known here
  TextCodec codec() const { return fCodec; }
  QByteArray encode(const QString& text) const;

private:
  Firebird::IAttachment* fAtt = nullptr;
  int fDialect = 3;
  QString fCharset;
  unsigned fCharsetId = 0;
  // Until something else is assigned, codec() answers Win1252 while charset() is empty and
  // charsetId() is 0.
  TextCodec fCodec = TextCodec::Win1252;
};

}  // namespace db::fb
