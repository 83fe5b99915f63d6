/*
 * Couples the user interface with the shared frame. The filter fields start in a "no filter"
 * state, each with its own marker for it, and Executar passes them through the private SQL builder
 * before it opens the query.
 */
#pragma once
// Locator of the application users (USUARIOS), reporting style: failures come back in the
// result record, never raised.
#include "foundation/Loc.Tabelas.Base.h"
#include "foundation/Loc.Tabelas.Interfaces.h"

#include <QDateTime>

class TLocTabelasUsuarios final : public iUsuarios, public TLocTabelasFrame {
public:
  static std::shared_ptr<iUsuarios> New(const QString& aUser);
  explicit TLocTabelasUsuarios(const QString& aUser);

  iUsuarios& EvInterromper(TEvInterromper aValue) override;
  iUsuarios& EvMsg(TEvMsg aValue) override;
  iUsuarios& EvMsgServico(TEvMsgServico aValue) override;
  iUsuarios& EvProgressStatus(TEvProgressStatus aValue) override;
  iUsuarios& SetFields(const QString& aValue) override;
  iUsuarios& SetCodUsuario(int aValue) override;
  iUsuarios& SetAtivo(bool aValue) override;
  iUsuarios& SetUserName(const QString& aValue) override;
  iUsuarios& SetUserBanco(const QString& aValue) override;
  TResLocTabelas Executar(std::shared_ptr<iQuarDataSet>& aValue) override;

private:
  // Reads the filter fields, so the setters must have run before; it also binds values and is
  // therefore more than a text builder.
  QString SqlParametrosWordOnline();

  QString FFields;
  // Zero or less means no filter.
  int FCodUsuario = 0;
  int FAtivo = -1;  // -1: no filter
  // Empty means no filter, as for FUserBanco, so neither can be used to look for blank values.
  QString FUserName;
  QString FUserBanco;
  // Kept so that the error text can quote the statement.
  QString FSqlUsuarios;
  QDateTime FTimeInicial;
  QDateTime FTimeFinal;
  qint64 FTimeTotal = 0;  // milliseconds
};
