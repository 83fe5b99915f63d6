/*
 * Runs a SELECT on one of two configured connections and returns the rows in a memory table that
 * no longer needs the connection. The caller picks the connection with SetQuarnel or SetQuarnelGed
 * and then calls LocDataSet, whose two forms share Ler. Each read builds new database objects,
 * connects, opens the query in a transaction, copies the rows, and then closes, rolls back and
 * disconnects, also when a step fails. FTipoConexao has to be 1 or 2 by then, or Conectar raises
 * an error.
 */
#include "foundation/Ostrilo.BancosDados.h"

#include "foundation/Conexao.Quarnel.FireDac.h"

namespace {
const QString kClassName = QStringLiteral("TOstriloBancosDados");
}

std::shared_ptr<iOstriloBancosDados> TOstriloBancosDados::New(const QString& aUser) {
  return std::make_shared<TOstriloBancosDados>(aUser);
}

TOstriloBancosDados::TOstriloBancosDados(const QString& aUser) : FUser(aUser) {}

// Releases explicitly, so the order does not depend on how the members are declared in the class.
TOstriloBancosDados::~TOstriloBancosDados() { LiberarDataSets(); }

iOstriloBancosDados& TOstriloBancosDados::SetQuarnel() {
  FTipoConexao = 1;
  return *this;
}

iOstriloBancosDados& TOstriloBancosDados::SetQuarnelGed() {
  FTipoConexao = 2;
  return *this;
}

void TOstriloBancosDados::LiberarDataSets() {
  // Statements and transactions before the connection they run on.
  FProPadrao.reset();
  FQryPadrao.reset();
  FTraPadraoProc.reset();
  FTraPadrao.reset();
  FMemTablePadrao.reset();
  FConn.reset();
}

void TOstriloBancosDados::CriarDataSets() {
  RunGuarded(
      kClassName, QStringLiteral("CriarDataSets"),
      [&] {
        // Drops the objects of an earlier read first, in the right order; assigning a new
        // connection straight away would destroy the old one while its queries still pointed to
        // it.
        LiberarDataSets();
        FConn = std::make_unique<db::Connection>();
        // Receives a raw pointer to the connection and does not own it, so FConn has to exist
        // first and be released last.
        FTraPadrao = std::make_unique<db::Transaction>(FConn.get());
        FQryPadrao = std::make_unique<db::Query>(FConn.get(), FTraPadrao.get());
        FMemTablePadrao = std::make_unique<db::MemTable>();
        // The stored procedure has a transaction of its own, separate from that of the query.
        FTraPadraoProc = std::make_unique<db::Transaction>(FConn.get());
        FProPadrao = std::make_unique<db::StoredProc>(FConn.get(), FTraPadraoProc.get());
      },
      nullptr, TErrorForm{QStringLiteral(":"), SysUtils::CRLF, true});
}

void TOstriloBancosDados::Conectar() {
  RunGuarded(
      kClassName, QStringLiteral("Conectar"),
      [&] {
        if (FTipoConexao == 1) {
          // The builder lives until the end of this statement, long enough for the chained calls.
          // This branch passes the user on, while the other one passes an empty text.
          TConexaoQuarnelFireDac::New(FUser)->SetSecaoKelvar().Executar(FConn);
        } else if (FTipoConexao == 2) {
          TConexaoQuarnelFireDac::New(QString())->SetSecaoGED().Executar(FConn);
        } else {
          RaiseError(QStringLiteral("Informe o tipo de conexão \"SetQuarnel\" ou \"SetQuarnelGed\""));
        }
      },
      &FMsg);
}

// Common body of both LocDataSet forms. aOperacao names the caller for RunGuarded, and a null
// aParams means plain SQL without values.
bool TOstriloBancosDados::Ler(const QString& aOperacao, std::shared_ptr<db::MemTable>& aDataSet, const QString& aSql,
                              const std::vector<QVariant>* aParams) {
  return RunGuarded(
      kClassName, aOperacao,
      [&] {
        // Cleans up on every way out of the lambda. It is declared before CriarDataSets, so it may
        // find pointers still empty, hence the checks. The order is query, transaction,
        // connection; rolling back loses nothing after a plain read. Exceptions stop here because
        // one leaving a destructor would end the program.
        struct TFim {
          TOstriloBancosDados* self;
          ~TFim() {
            try {
              if (self->FQryPadrao) self->FQryPadrao->close();
              if (self->FTraPadrao && self->FTraPadrao->active()) self->FTraPadrao->rollback();
              if (self->FConn) self->FConn->disconnect();
            } catch (...) {
              // The run's own result stands.
            }
          }
        } fim{this};
        CriarDataSets();
        Conectar();
        // Always a new table, so others who share the old one keep their rows. If the query then
        // fails to open, the caller is left with this empty table.
        aDataSet = std::make_shared<db::MemTable>();
        if (FTraPadrao->active()) FTraPadrao->rollback();
        FTraPadrao->start();
        // Depends on the pointer, not on the number of values: an empty vector also switches both
        // expansions on.
        if (aParams) {
          FQryPadrao->setMacroExpand(true);
          FQryPadrao->setEscapeExpand(true);
        }
        FQryPadrao->close();
        FQryPadrao->setSql(aSql);
        if (aParams) {
          db::Params& params = FQryPadrao->params();
          // Too many values raise an error, as with 3 values for 2 parameters. Fewer are accepted,
          // and the remaining parameters get no value here.
          if (int(aParams->size()) > params.count())
            RaiseError(QStringLiteral("Foram informados %1 valores para os %2 parâmetros do comando SQL.")
                           .arg(aParams->size())
                           .arg(params.count()));
          // Values are matched by position: the first goes to parameter 0, whatever its name.
          for (int i = 0; i < int(aParams->size()); ++i) params.at(i).setValue(aParams->at(size_t(i)));
        }
        FQryPadrao->open();
        // Must come before the cleanup closes the query; the copy is what the caller keeps.
        aDataSet->copyDataSet(*FQryPadrao);
        return true;
      },
      &FMsg);
}

bool TOstriloBancosDados::LocDataSet(std::shared_ptr<db::MemTable>& aDataSet, const QString& aSql) {
  return Ler(QStringLiteral("LocDataSet - 1"), aDataSet, aSql, nullptr);
}

bool TOstriloBancosDados::LocDataSet(std::shared_ptr<db::MemTable>& aDataSet, const QString& aSql,
                                     const std::vector<QVariant>& aParams) {
  return Ler(QStringLiteral("LocDataSet-Params"), aDataSet, aSql, &aParams);
}
