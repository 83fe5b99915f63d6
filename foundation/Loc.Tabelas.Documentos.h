/*
 * Keeps the filters, statement and timing of a run next to the user, callbacks and bound values of
 * the frame, so one object serves one caller at a time.
 */
#pragma once
// Locator of the document templates (DOCUMENTOS), reporting style: failures come back in the
// result record, never raised.
#include "foundation/Loc.Tabelas.Base.h"
#include "foundation/Loc.Tabelas.Interfaces.h"

#include <QDateTime>

class TLocTabelasDocumentos final : public iDocumentos, public TLocTabelasFrame {
public:
  static std::shared_ptr<iDocumentos> New(const QString& aUser);
  // Public because std::make_shared in New calls it.
  explicit TLocTabelasDocumentos(const QString& aUser);

  iDocumentos& EvInterromper(TEvInterromper aValue) override;
  iDocumentos& EvMsg(TEvMsg aValue) override;
  iDocumentos& EvMsgServico(TEvMsgServico aValue) override;
  iDocumentos& EvProgressStatus(TEvProgressStatus aValue) override;
  iDocumentos& SetAddCampoAtivo(bool aValue) override;
  iDocumentos& SetFields(const QString& aValue) override;
  iDocumentos& SetCodDocumento(int aValue) override;
  TResLocTabelas Executar(std::shared_ptr<iQuarDataSet>& aValue) override;

private:
  QString MontarSql();

  bool FCampoAtivo = false;
  QString FFields;
  // 0 or below: no filter.
  int FCodDocumento = 0;
  // Kept as a member so that Executar can put it in the error message; still empty if the first
  // run fails before MontarSql returns.
  QString FSql;
  QDateTime FTimeInicial;
  QDateTime FTimeFinal;
  qint64 FTimeTotal = 0;  // milliseconds
};
