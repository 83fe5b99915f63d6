#pragma once
// Two dialogs built in code: a read-only text viewer and the check list of the notices
// service's request kinds.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;

class iFormulariosRunTime {
public:
  virtual ~iFormulariosRunTime() = default;
  // Shows the text modally; True when the viewer was shown. Empty caption: "Mensagens".
  virtual bool FormMemo(const QString& aTexto, const QString& Caption) = 0;
  // Shows the request-kind list modally; the ticked keys joined by ";".
  virtual QString FormServicosIntercomunicacoes() = 0;
};

class TFormulariosRunTime final : public iFormulariosRunTime {
public:
  static std::shared_ptr<iFormulariosRunTime> New(const QString& aUser);
  explicit TFormulariosRunTime(const QString& aUser) : FUser(aUser) {}

  bool FormMemo(const QString& aTexto, const QString& Caption) override;
  QString FormServicosIntercomunicacoes() override;

  // The 20 request keys, in list order.
  static const QStringList& ChavesSolicitacoes();
  // Called with each dialog before its modal run (tests drive the dialog from here).
  static void SetOnShow(std::function<void(QDialog*)> aHook);

private:
  QString FUser;
  QString FMsg;
};
