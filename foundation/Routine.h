#pragma once
// The routine frame every routine of every family is built on: the callback slots and the
// four private steps that call them, the error-text rule, the "Informe..." input checks and
// the end-of-run clean-up.
//
// Shape of a routine (interface first, then the class):
//
//   class iMinhaRotina : public iRoutineEvents<iMinhaRotina> {   // EvInterromper .. EvProgressStatus
//   public:
//     virtual iMinhaRotina& SetId(const QString& aValue) = 0;
//     virtual QString Executar(std::shared_ptr<db::MemTable>& aTable) = 0;
//   };
//
//   class TMinhaRotina final : public TRoutine<iMinhaRotina> {
//   public:
//     static std::shared_ptr<iMinhaRotina> New(const QString& aUser) {
//       return std::make_shared<TMinhaRotina>(aUser);
//     }
//     explicit TMinhaRotina(const QString& aUser) : TRoutine("TMinhaRotina", aUser) {}
//     iMinhaRotina& SetId(const QString& aValue) override { FId = aValue; return *this; }
//     QString Executar(std::shared_ptr<db::MemTable>& aTable) override {
//       return Run("Executar", [&] {
//         auto end = EndOfRun({[&] { FQuery->close(); }, [&] { FTransaction->rollbackIfActive(); },
//                              [&] { FConnection->disconnect(); }});    // then progress (0, -1, "")
//         Require(!FId.isEmpty(), "Informe o ID de Processamento.");
//         Step("CriarDataSets", [&] { /* create connection, transaction, query */ });
//         ...
//         DoProgressStatus(n, i, "..."); if (DoInterromper()) { DoMovimentacao("Processo Interrompido"); break; }
//         return QString("Qtd: %1").arg(n);
//       });
//     }
//   };
//
// Run catches platform::Error only (other exceptions pass untouched), applies the rule
// "unchanged when it contains ERRO AO, else wrapped", stores the text in FMsg and throws a new
// platform::Error with it. Step always wraps and leaves FMsg alone. A routine that cannot use
// TRoutine<> may hold a TRoutineFrame and forward to it, or call RunGuarded/ErrorText directly.
#include "foundation/Model.Events.h"
#include "foundation/SysUtils.h"
#include "platform/Error.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

// --- The error-text rule --------------------------------------------------------------------

// True when aText, upper-cased (locale-aware), contains "ERRO AO".
bool ContainsErroAo(const QString& aText);

// "Erro ao executar o comando " + class + "." + operation + separator + line break + caught.
// The separator is ":" nearly everywhere, "." in a few units; the line break is CR LF, a lone
// CR in one unit. Any other separator text (": Localizar o Usuário Firebird : ") works too.
QString WrapText(const QString& aClassName, const QString& aOperation, const QString& aCaught,
                 const QString& aSeparator = QStringLiteral(":"), const QString& aLineBreak = SysUtils::CRLF);
// The rule of a public operation: aCaught unchanged when it contains "ERRO AO", else WrapText.
QString ErrorText(const QString& aClassName, const QString& aOperation, const QString& aCaught,
                  const QString& aSeparator = QStringLiteral(":"), const QString& aLineBreak = SysUtils::CRLF);

// Throws platform::Error(aText).
[[noreturn]] void RaiseError(const QString& aText);
// Throws platform::Error(ErrorText(...)).
[[noreturn]] void Rethrow(const QString& aClassName, const QString& aOperation, const QString& aCaught,
                          const QString& aSeparator = QStringLiteral(":"),
                          const QString& aLineBreak = SysUtils::CRLF);

// Where a text is to be stored besides being raised (FMsg of a frame), and how it is formed.
struct TErrorForm {
  QString separator = QStringLiteral(":");
  QString lineBreak = SysUtils::CRLF;
  bool wrapAlways = false;  // private steps: no "ERRO AO" test
};

// Runs aWork; a platform::Error becomes the formed text, stored in *aMsg (when given) and thrown
// as a new platform::Error. Other exceptions pass untouched.
template <class F>
std::invoke_result_t<F> RunGuarded(const QString& aClassName, const QString& aOperation, F&& aWork,
                                   QString* aMsg = nullptr, const TErrorForm& aForm = {}) {
  try {
    return std::forward<F>(aWork)();
  } catch (const platform::Error& e) {
    const QString text = aForm.wrapAlways
                             ? WrapText(aClassName, aOperation, e.message(), aForm.separator, aForm.lineBreak)
                             : ErrorText(aClassName, aOperation, e.message(), aForm.separator, aForm.lineBreak);
    if (aMsg) *aMsg = text;
    RaiseError(text);
  }
}

// --- End of run -----------------------------------------------------------------------------

// Scope object: on destruction (success or failure alike) runs every closer in order, each in
// its own try (a failing closer never hides the run's own error nor stops the next closer),
// then the final action (the progress step (0, -1, "")).
class TEndOfRun {
public:
  TEndOfRun(std::vector<std::function<void()>> aClosers, std::function<void()> aFinal);
  ~TEndOfRun();
  TEndOfRun(TEndOfRun&& aOther) noexcept;
  TEndOfRun(const TEndOfRun&) = delete;
  TEndOfRun& operator=(const TEndOfRun&) = delete;
  TEndOfRun& operator=(TEndOfRun&&) = delete;

private:
  std::vector<std::function<void()>> fClosers;
  std::function<void()> fFinal;
};

// --- The frame ------------------------------------------------------------------------------

struct TRoutineFrame {
  TRoutineFrame(const QString& aClassName, const QString& aUser) : FClassName(aClassName), FUser(aUser) {}

  QString FClassName;  // the system's name of the class, used in error texts and EvMsgServico
  QString FUser;       // the database user given to New
  QString FMsg;        // last message; after a failure the final error text

  TEvInterromper FEvInterromper;
  TEvMemo FEvMovimentacao;
  TEvMsg FEvMsg;
  TEvMsgServico FEvMsgServico;
  TEvProgressStatus FEvProgressStatus;
  int FProgressCount = 0;

  // Movement step.
  void DoMovimentacao(const QString& aText) const;
  // Message step: EvMsg, then EvMsgServico (class name, lot 0); the last one called answers;
  // false when neither is set. FMsg := aText.
  bool DoMsg(TTipoMsg aTipoMsg, const QString& aText);
  // Progress step: calls EvProgressStatus, then advances the counter by one.
  void DoProgressStatus(int aMaxValue, int aActualValue, const QString& aStatus);
  // Progress step of routines whose counter goes to position + 1.
  void DoProgressStatusAt(int aMaxValue, int aActualValue, const QString& aStatus);
  // Interrupt step: EvInterromper() when set, false otherwise.
  bool DoInterromper() const;
  // The end-of-run report (0, -1, "").
  void ProgressEnd();

  // A public operation's handler: the rule with its "ERRO AO" test; the text goes to FMsg.
  template <class F>
  std::invoke_result_t<F> Run(const QString& aOperation, F&& aWork, const QString& aSeparator = QStringLiteral(":"),
                              const QString& aLineBreak = SysUtils::CRLF) {
    return RunGuarded(FClassName, aOperation, std::forward<F>(aWork), &FMsg,
                      TErrorForm{aSeparator, aLineBreak, false});
  }
  // A private step ("CriarDataSets", "LerIni", ...): always wraps; FMsg untouched.
  template <class F>
  std::invoke_result_t<F> Step(const QString& aStepName, F&& aWork, const QString& aSeparator = QStringLiteral(":"),
                               const QString& aLineBreak = SysUtils::CRLF) {
    return RunGuarded(FClassName, aStepName, std::forward<F>(aWork), nullptr,
                      TErrorForm{aSeparator, aLineBreak, true});
  }

  // Missing input: throws platform::Error(aText) when aOk is false (the handler around wraps it).
  static void Require(bool aOk, const QString& aText);
  // The same, first passing the text to the message step as tpErro and to the movement step.
  void RequireReported(bool aOk, const QString& aText);
  // FMsg := aText, then throw it (a text formed by hand, raised unchanged).
  [[noreturn]] void Fail(const QString& aText);

  // Clean-up of the end of a run: closers in order (close query, roll back, disconnect), then
  // progress (0, -1, ""). Keep the returned object alive for the whole run.
  [[nodiscard]] TEndOfRun EndOfRun(std::vector<std::function<void()>> aClosers = {});
};

// Interface base: the five callback setters, in their order, returning the routine's interface.
template <class I>
class iRoutineEvents {
public:
  virtual ~iRoutineEvents() = default;
  virtual I& EvInterromper(TEvInterromper aValue) = 0;
  virtual I& EvMovimentacao(TEvMemo aValue) = 0;
  virtual I& EvMsg(TEvMsg aValue) = 0;
  virtual I& EvMsgServico(TEvMsgServico aValue) = 0;
  virtual I& EvProgressStatus(TEvProgressStatus aValue) = 0;
};

// Class base: implements the five setters of I over the frame it holds.
template <class I>
class TRoutine : public I, protected TRoutineFrame {
public:
  I& EvInterromper(TEvInterromper aValue) override {
    FEvInterromper = std::move(aValue);
    return *this;
  }
  I& EvMovimentacao(TEvMemo aValue) override {
    FEvMovimentacao = std::move(aValue);
    return *this;
  }
  I& EvMsg(TEvMsg aValue) override {
    FEvMsg = std::move(aValue);
    return *this;
  }
  I& EvMsgServico(TEvMsgServico aValue) override {
    FEvMsgServico = std::move(aValue);
    return *this;
  }
  I& EvProgressStatus(TEvProgressStatus aValue) override {
    FEvProgressStatus = std::move(aValue);
    return *this;
  }

protected:
  TRoutine(const QString& aClassName, const QString& aUser) : TRoutineFrame(aClassName, aUser) {}
};
