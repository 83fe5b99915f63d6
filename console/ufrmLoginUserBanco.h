#pragma once
// The login dialog: the product's active users, the typed password checked against the
// stored (scrambled) one; on a match the user's database user name goes to the main window.
#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TfrmLoginUserBanco final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmLoginUserBanco(QWidget* aParent = nullptr);
  ~TfrmLoginUserBanco() override;

  bool FSenhaCorreta = false;
  QString FUserBanco;

  // State of the Caps Lock key. This platform offers no portable reading of it, so the
  // default reader answers "off"; a reader that knows the keyboard can be set here.
  using TCapsLockReader = std::function<bool()>;
  static void SetCapsLockReader(TCapsLockReader aReader);

  // Equal texts, compared in time that does not depend on where they differ.
  static bool SenhasIguais(const QString& aDigitada, const QString& aRestaurada);

  QLabel* lblUsuario = nullptr;
  QComboBox* DBLookupComboBoxUsuario = nullptr;
  QLabel* lblSenha = nullptr;
  QLabel* lblCapslock = nullptr;
  QLineEdit* edtSenha = nullptr;
  QPushButton* btnConfirmar = nullptr;
  QLabel* lblSenhaErrada = nullptr;
  QTimer* TimerCapslock = nullptr;

  void btnConfirmarClick();
  void TimerCapslockTimer();

protected:
  void showEvent(QShowEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void BuscarUsuarios();

  struct TUsuario {
    int Codigo = 0;
    QString UserName;
    QString UserBanco;
    QString Senha;  // scrambled, as stored
  };
  QVector<TUsuario> FmtbUsuarios;
  QString FMsg;
  bool FBuscou = false;
};
