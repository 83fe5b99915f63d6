#pragma once
// Locator of the settings of the AI classification service's interface (IA_PARAMETROS),
// raising style. API_PASSWORD and API_TOKEN come back as stored; nothing here logs them.
#include "foundation/Loc.Tabelas.Base.h"
#include "foundation/Loc.Tabelas.Interfaces.h"

class TLocTabelasIAParametros final : public iLocTabelasIAParametros, public TLocTabelasFrame {
public:
  static std::shared_ptr<iLocTabelasIAParametros> New(const QString& aUser);
  explicit TLocTabelasIAParametros(const QString& aUser);

  iLocTabelasIAParametros& EvMsg(TEvMsg aValue) override;
  iLocTabelasIAParametros& EvMsgServico(TEvMsgServico aValue) override;
  iLocTabelasIAParametros& SetUser(const QString& aValue) override;
  QString Executar(std::shared_ptr<iQuarDataSet>& aDataSet) override;
};
