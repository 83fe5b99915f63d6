#pragma once
// Tab "Instalar/Desinstalar Serviços" of the main window: installs and uninstalls the suite's
// services from their executables in the program folder, lists the suite's services with their
// state and start type, starts and stops them one by one or by group, changes their start type,
// restarts the web processes and shows the client organisation of the database.
#include "console/pages/TPage.h"

#include <QStringList>
#include <memory>
#include <vector>

class DataSetTableModel;
class iFunctionsService;
class iQuarDataSet;
class QCheckBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QTableView;
namespace db {
class MemTable;
}
namespace platform {
struct Command;
}

class TPageInstalarServicos final : public TPage {
  Q_OBJECT
public:
  explicit TPageInstalarServicos(TfrmMain* aMain);
  ~TPageInstalarServicos() override;

  void EvFormCreate() override;

  // Controls.
  QLineEdit* edtNomeClienteServico = nullptr;
  QLineEdit* edtServiceSkellan = nullptr;
  QLineEdit* edtBrenvik = nullptr;
  QLineEdit* edtPelundras = nullptr;
  QLineEdit* edtRudmarkService = nullptr;
  QLineEdit* edtDornathService = nullptr;
  QPushButton* btnServiceSkellanInstalar = nullptr;
  QPushButton* btnServiceSkellanDeinstalar = nullptr;
  QPushButton* btnBrenvikInstalar = nullptr;
  QPushButton* btnBrenvikDeinstalar = nullptr;
  QPushButton* btnPelundrasInstalar = nullptr;
  QPushButton* btnPelundrasDeinstalar = nullptr;
  QPushButton* btnRudmarkServiceInstalar = nullptr;
  QPushButton* btnRudmarkServiceDesinstalar = nullptr;
  QPushButton* btnDornathServiceInstalar = nullptr;
  QPushButton* btnDornathServiceDesinstalar = nullptr;
  QPushButton* btnLocalizarServicosInstalarDeinstalar = nullptr;
  QLineEdit* edtClienteNome = nullptr;
  QLineEdit* edtClienteCNPJ = nullptr;
  QPushButton* btnBuscarDadosCliente = nullptr;
  QCheckBox* cbPastaCorrente = nullptr;
  QLabel* lblQtdListagem = nullptr;
  QLabel* lblServicoStartStop = nullptr;
  QTableView* DBGridServicos = nullptr;
  QPlainTextEdit* memInstalarDesisntalar = nullptr;
  QPushButton* btnServicosListar = nullptr;
  QPushButton* btnServicosStartStop = nullptr;
  QPushButton* btnServicosStartAll = nullptr;
  QPushButton* btnServicosStopAll = nullptr;
  QPushButton* btnServicosStartAllVelkor = nullptr;
  QPushButton* btnServicosStopAllVelkor = nullptr;
  QPushButton* btnServicosStartAllWeb = nullptr;
  QPushButton* btnServicosStopAllWeb = nullptr;
  QPushButton* btnServicosTipoStartAuto = nullptr;
  QPushButton* btnServicosTipoStartDisabled = nullptr;
  QPushButton* btnServicosTipoStartDemand = nullptr;
  QPushButton* btnServicosTipoStartAutoAll = nullptr;
  QPushButton* btnServicosTipoStartDisabledAll = nullptr;
  QPushButton* btnServicosCMD = nullptr;

  std::shared_ptr<db::MemTable> mtbServicos;
  DataSetTableModel* dtsServicos = nullptr;

  // Window state of the tab.
  QString FServicoNome;
  QString FIndexFieldNames;
  int FQtdListagem = 0;

  // Handlers.
  void btnServiceSkellanInstalarClick();
  void btnServiceSkellanDeinstalarClick();
  void btnBrenvikInstalarClick();
  void BrenvikDeinstalarClick();
  void btnPelundrasInstalarClick();
  void btnPelundrasDeinstalarClick();
  void btnRudmarkServiceInstalarClick();
  void btnRudmarkServiceDesinstalarClick();
  void btnDornathServiceInstalarClick();
  void btnDornathServiceDesinstalarClick();
  void btnLocalizarServicosInstalarDeinstalarClick();
  // "Buscar": the client organisation; the window caption becomes "Ostrilo - " + its name.
  void btnBuscarDadosClienteClick();
  void btnServicosListarClick();
  void cbPastaCorrenteClick();
  void btnServicosStartStopClick();
  void btnServicosStartAllClick();
  void btnServicosStopAllClick();
  void btnServicosStartAllVelkorClick();
  void btnServicosStopAllVelkorClick();
  void btnServicosStartAllWebClick();
  void btnServicosStopAllWebClick();
  void btnServicosTipoStartAutoClick();
  void btnServicosTipoStartDisabledClick();
  void btnServicosTipoStartDemandClick();
  void btnServicosTipoStartAutoAllClick();
  void btnServicosTipoStartDisabledAllClick();
  void btnServicosCMDClick();
  void DBGridServicosCellClick(const QModelIndex& aIndex);

  // The tab's work.
  // Exit code of the installer; -1 when nothing ran.
  int InstallUninstallServicos(bool aInstalar, const QString& aExecutavel, const QString& aCliente);
  // Runs the service executable with "/install" or "/uninstall" and aParametros (argument
  // list) through the service manager and waits; -1 when it cannot start.
  int ExecutarElevado(bool aInstalar, const QString& aPrograma, const QStringList& aParametros);
  void ListarServicosParaInstalarDesinstalar();
  void ListarServicos();
  void ServicosStartStop();
  void ServicosStartStopAll(bool aStart, int aGrupo);
  void ServicosTipoInicializacao(int aTipo);
  // Runs the commands one after the other (each only after the one before ended with 0),
  // never through a shell. Waiting: the last exit code; not waiting: 0; -1 when they cannot start.
  int ExecutarComando(const std::vector<platform::Command>& aComandos, bool aAguardar);
  bool CtrlPressionado() const;
  // Clears aDestino and copies the lines of aOrigem whose first five characters hold
  // "SAJ -" or "PJE -".
  static void MemosCopiarServicos(QPlainTextEdit* aOrigem, QPlainTextEdit* aDestino);

  // The service layer of the window (created when the window has none yet).
  iFunctionsService& Servicos();

  // Prefixes of a start/stop group (1, 2 or 3).
  static QStringList PrefixosGrupo(int aGrupo);
  // Longest the tab waits for a stopped service to report stopped (ms).
  static constexpr int kEsperaParadaMs = 30000;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void ErroLinhas(const QString& aMetodo, const QString& aCaught);
  void Linha(const QString& aTexto);
  bool LocalizarServico(const QString& aNome, bool aCaseInsensitive);
  bool TemLinhaAtual() const;
  QString ServicoAtual() const;
  void Grupo(QPushButton* aBotao, bool aStart, int aGrupo);

  std::shared_ptr<iQuarDataSet> FDataSetUsuario;
  std::shared_ptr<iFunctionsService> FiFunctionsServiceProprio;
  Qt::KeyboardModifiers FModificadoresClique;
};
