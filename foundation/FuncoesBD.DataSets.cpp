/*
 * Runs a SELECT and copies its rows into a new memory table, and rewrites the ATIVO column over a
 * whole table. Localizar1 and Localizar3 share LocalizarInterno, which builds the components with
 * CriarDataSets, opens the query inside a transaction, copies the rows and cleans up through
 * FinalizarComponentes. Localizar2 needs none of that state, since it works in the caller's query.
 * The three Selecionar methods differ only in the mode they hand to DatasetAtivo.
 */
#include "foundation/FuncoesBD.DataSets.h"

#include "foundation/Conexao.Quarnel.FireDac.h"

std::shared_ptr<iFuncoesBDDataSets> TFuncoesBDDataSets::New(const QString& aUser) {
  return std::make_shared<TFuncoesBDDataSets>(aUser);
}

TFuncoesBDDataSets::TFuncoesBDDataSets(const QString& aUser)
    : TRoutineFrame(QStringLiteral("TFuncoesBDDataSets"), aUser) {}

TFuncoesBDDataSets::~TFuncoesBDDataSets() {
  // Statements and transactions before the connection they run on.
  FProPadrao.reset();
  FQryPadrao.reset();
  FTraPadraoProc.reset();
  FTraPadrao.reset();
  FConnQuarnel.reset();
}

// These setters fill the callback slots inherited from TRoutineFrame, a later call replacing the
// earlier value. New returns the interface, which lacks them, so they have to be called on a
// TFuncoesBDDataSets object.
TFuncoesBDDataSets& TFuncoesBDDataSets::EvInterromper(TEvInterromper aValue) {
  FEvInterromper = std::move(aValue);
  return *this;
}
TFuncoesBDDataSets& TFuncoesBDDataSets::EvMovimentacao(TEvMemo aValue) {
  FEvMovimentacao = std::move(aValue);
  return *this;
}
TFuncoesBDDataSets& TFuncoesBDDataSets::EvMsg(TEvMsg aValue) {
  FEvMsg = std::move(aValue);
  return *this;
}
TFuncoesBDDataSets& TFuncoesBDDataSets::EvMsgServico(TEvMsgServico aValue) {
  FEvMsgServico = std::move(aValue);
  return *this;
}
TFuncoesBDDataSets& TFuncoesBDDataSets::EvProgressStatus(TEvProgressStatus aValue) {
  FEvProgressStatus = std::move(aValue);
  return *this;
}

// Rebuilds the components for each search, so one object can search repeatedly. The old procedure,
// query and transactions go first because they were built on the connection that the assignment to
// FConnQuarnel destroys.
void TFuncoesBDDataSets::CriarDataSets() {
  Step(QStringLiteral("CriarDataSets"), [&] {
    FProPadrao.reset();
    FQryPadrao.reset();
    FTraPadraoProc.reset();
    FTraPadrao.reset();
    FConnQuarnel = std::make_unique<db::Connection>();
    FTraPadrao = std::make_unique<db::Transaction>(FConnQuarnel.get());
    FQryPadrao = std::make_unique<db::Query>(FConnQuarnel.get(), FTraPadrao.get());
    FMemTablePadrao = std::make_unique<db::MemTable>();
    FTraPadraoProc = std::make_unique<db::Transaction>(FConnQuarnel.get());
    FProPadrao = std::make_unique<db::StoredProc>(FConnQuarnel.get(), FTraPadraoProc.get());
    // Without this reset, a Localizar3 on a caller's connection would make the next Localizar1
    // skip its disconnect.
    FConexaoPropria = true;
  });
}

// Called from a destructor, where an escaping exception would end the program, so a
// platform::Error is turned into text in FMsg. The query closes before its transaction ends, and
// the disconnect comes last.
void TFuncoesBDDataSets::FinalizarComponentes() {
  try {
    if (FQryPadrao) FQryPadrao->close();
    if (FTraPadrao && FTraPadrao->active()) FTraPadrao->rollback();
    if (FConnQuarnel && FConexaoPropria) FConnQuarnel->disconnect();
  } catch (const platform::Error& e) {
    FMsg = ErrorText(FClassName, QStringLiteral("FinalizarComponentes"), e.message());
  }
}

bool TFuncoesBDDataSets::LocalizarInterno(const QString& aOperacao, const QString& aSqlText,
                                          std::shared_ptr<db::MemTable>& aFDMemTable, db::Connection* aFDConnection) {
  return Run(aOperacao, [&] {
    // Replaced before the search starts, so after an error the caller never holds rows of an
    // earlier search.
    aFDMemTable = std::make_shared<db::MemTable>();
    CriarDataSets();
    // Cleans up on a normal return and on an exception alike, once the components exist.
    struct TFim {
      TFuncoesBDDataSets* self;
      ~TFim() { self->FinalizarComponentes(); }
    } fim{this};
    db::Connection* conn = FConnQuarnel.get();
    if (aFDConnection && aFDConnection->connected()) {
      // The caller's connection, used as it is and left connected.
      FConexaoPropria = false;
      conn = aFDConnection;
      // All four were built on FConnQuarnel and have to move together, so that the query and its
      // transaction sit on the same connection.
      FTraPadrao->setConnection(conn);
      FQryPadrao->setConnection(conn);
      FTraPadraoProc->setConnection(conn);
      FProPadrao->setConnection(conn);
    } else {
      TConexaoQuarnelFireDac::New(FUser)->SetSecaoKelvar().Executar(FConnQuarnel);
    }
    if (FTraPadrao->active()) FTraPadrao->rollback();
    FTraPadrao->start();
    FQryPadrao->close();
    FQryPadrao->setSql(aSqlText);
    FQryPadrao->open();
    // The rows must be copied here, because the cleanup closes the query as soon as this block is
    // left.
    aFDMemTable->copyDataSet(*FQryPadrao);
    return true;
  });
}

bool TFuncoesBDDataSets::Localizar1(const QString& aSqlText, std::shared_ptr<db::MemTable>& aFDMemTable) {
  return LocalizarInterno(QStringLiteral("Localizar1"), aSqlText, aFDMemTable, nullptr);
}

bool TFuncoesBDDataSets::Localizar3(const QString& aSqlText, std::shared_ptr<db::MemTable>& aFDMemTable,
                                    db::Connection* aFDConnection) {
  return LocalizarInterno(QStringLiteral("Localizar3"), aSqlText, aFDMemTable, aFDConnection);
}

bool TFuncoesBDDataSets::Localizar2(const QString& aSqlText, std::shared_ptr<db::MemTable>& aFDMemTable,
                                    db::Query* aFDQuery) {
  return Run(QStringLiteral("Localizar2"), [&] {
    aFDMemTable = std::make_shared<db::MemTable>();
    Require(aFDQuery != nullptr, QStringLiteral("Componente TFDQuery, não está criado"));
    aFDQuery->close();
    aFDQuery->setSql(aSqlText);
    aFDQuery->open();
    aFDMemTable->copyDataSet(*aFDQuery);
    return true;
  });
}

// Walks all rows and edits ATIVO according to aModo, then returns to the row that was current. A
// null, inactive or empty table, or one whose ATIVO is absent, an aggregate or neither integer nor
// boolean, is left untouched without an error.
void TFuncoesBDDataSets::DatasetAtivo(db::MemTable* aFDMemTable, TModoAtivo aModo) {
  Step(QStringLiteral("DatasetAtivo"), [&] {
    if (!aFDMemTable || !aFDMemTable->active() || aFDMemTable->isEmpty()) return;
    db::Field* ativo = aFDMemTable->findField(QStringLiteral("ATIVO"));
    if (!ativo || ativo->isAggregate()) return;
    const db::FieldType tipo = ativo->type();
    if (tipo != db::FieldType::Integer && tipo != db::FieldType::Boolean) return;
    const QString nome = ativo->name();
    const db::Bookmark atual = aFDMemTable->bookmark();
    const int recNo = aFDMemTable->recNo();
    aFDMemTable->first();
    while (!aFDMemTable->eof()) {
      db::Field& f = aFDMemTable->fieldByName(nome);
      if (tipo == db::FieldType::Integer) {
        const bool nulo = f.isNull();
        const int v = f.asInteger();
        int novo = v;
        bool editar = false;
        // Null stays null and values other than 0 and 1 are kept. Rows 0, 1, null, 2 become 1, 1,
        // null, 2 with Marcar, 0, 0, null, 2 with Desmarcar and 1, 0, null, 2 with Inverter.
        switch (aModo) {
          case TModoAtivo::Marcar: editar = !nulo && v == 0; novo = 1; break;
          case TModoAtivo::Desmarcar: editar = !nulo && v == 1; novo = 0; break;
          case TModoAtivo::Inverter:
            editar = true;  // every row is edited and posted; only 0 and 1 change
            novo = nulo ? v : (v == 0 ? 1 : (v == 1 ? 0 : v));
            break;
        }
        if (editar) {
          aFDMemTable->edit();
          // A null row in Inverter is posted without a write, since writing novo would turn the
          // null into a number.
          if (!(aModo == TModoAtivo::Inverter && nulo)) aFDMemTable->fieldByName(nome).setAsInteger(novo);
          aFDMemTable->post();
        }
      } else {
        const bool nulo = f.isNull();
        const bool v = f.asBoolean();
        bool editar = false;
        bool novo = v;
        // Unlike the integer case, Marcar also turns null into true; Desmarcar still leaves null
        // alone.
        switch (aModo) {
          case TModoAtivo::Marcar: editar = nulo || !v; novo = true; break;
          case TModoAtivo::Desmarcar: editar = !nulo && v; novo = false; break;
          case TModoAtivo::Inverter: editar = true; novo = !v; break;
        }
        if (editar) {
          aFDMemTable->edit();
          aFDMemTable->fieldByName(nome).setAsBoolean(novo);
          aFDMemTable->post();
        }
      }
      aFDMemTable->next();
    }
    // The bookmark is preferred; the record number serves only when the bookmark is 0 or no longer
    // valid.
    if (atual != 0 && aFDMemTable->bookmarkValid(atual))
      aFDMemTable->gotoBookmark(atual);
    else if (recNo > 0)
      aFDMemTable->setRecNo(recNo);
  });
}

// True does not mean that a row changed: a table without ATIVO gives true as well. The same holds
// for the two methods below.
bool TFuncoesBDDataSets::SelecionarInverter(std::shared_ptr<db::MemTable>& aFDMemTable) {
  return Run(QStringLiteral("SelecionarInverter"), [&] {
    DatasetAtivo(aFDMemTable.get(), TModoAtivo::Inverter);
    return true;
  });
}

bool TFuncoesBDDataSets::SelecionarNenhum(std::shared_ptr<db::MemTable>& aFDMemTable) {
  return Run(QStringLiteral("SelecionarNenhum"), [&] {
    DatasetAtivo(aFDMemTable.get(), TModoAtivo::Desmarcar);
    return true;
  });
}

bool TFuncoesBDDataSets::SelecionarTodos(std::shared_ptr<db::MemTable>& aFDMemTable) {
  return Run(QStringLiteral("SelecionarTodos"), [&] {
    DatasetAtivo(aFDMemTable.get(), TModoAtivo::Marcar);
    return true;
  });
}
