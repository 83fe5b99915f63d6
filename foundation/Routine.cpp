/*
 * Forms the error texts of routines and passes their messages, progress and end-of-run report to
 * the callbacks that are set. A caught text goes through ErrorText, which wraps it unless it
 * already reads as an error text, and RaiseError throws the result. The frame's steps share FMsg
 * and FProgressCount, and EndOfRun returns an object whose destructor runs the closers and then
 * reports through the same frame.
 */
#include "foundation/Routine.h"

// WrapText's own prefix passes this test too, so a text wrapped by an inner step leaves the outer
// operation as it is, with no second prefix.
bool ContainsErroAo(const QString& aText) {
  return SysUtils::UpperCase(aText).contains(QStringLiteral("ERRO AO"));
}

QString WrapText(const QString& aClassName, const QString& aOperation, const QString& aCaught,
                 const QString& aSeparator, const QString& aLineBreak) {
  return QStringLiteral("Erro ao executar o comando ") + aClassName + QLatin1Char('.') + aOperation + aSeparator +
         aLineBreak + aCaught;
}

QString ErrorText(const QString& aClassName, const QString& aOperation, const QString& aCaught,
                  const QString& aSeparator, const QString& aLineBreak) {
  if (ContainsErroAo(aCaught)) return aCaught;
  return WrapText(aClassName, aOperation, aCaught, aSeparator, aLineBreak);
}

void RaiseError(const QString& aText) { throw platform::Error(aText); }

void Rethrow(const QString& aClassName, const QString& aOperation, const QString& aCaught,
             const QString& aSeparator, const QString& aLineBreak) {
  RaiseError(ErrorText(aClassName, aOperation, aCaught, aSeparator, aLineBreak));
}

// --- TEndOfRun

TEndOfRun::TEndOfRun(std::vector<std::function<void()>> aClosers, std::function<void()> aFinal)
    : fClosers(std::move(aClosers)), fFinal(std::move(aFinal)) {}

TEndOfRun::TEndOfRun(TEndOfRun&& aOther) noexcept
    : fClosers(std::move(aOther.fClosers)), fFinal(std::move(aOther.fFinal)) {
  aOther.fClosers.clear();
  // A moved-from std::function is not sure to be empty; without this reset the end of the run
  // could be reported twice.
  aOther.fFinal = nullptr;
}

// An exception leaving a destructor ends the program, so nothing may escape from a closer or the
// final action.
TEndOfRun::~TEndOfRun() {
  for (auto& closer : fClosers) {
    if (!closer) continue;
    try {
      closer();
    } catch (...) {
      // A clean-up failure must not replace the run's own result.
    }
  }
  if (fFinal) {
    try {
      fFinal();
    } catch (...) {
    }
  }
}

// --- TRoutineFrame

void TRoutineFrame::DoMovimentacao(const QString& aText) const {
  if (FEvMovimentacao) FEvMovimentacao(aText);
}

bool TRoutineFrame::DoMsg(TTipoMsg aTipoMsg, const QString& aText) {
  bool result = false;
  if (FEvMsg) result = FEvMsg(aTipoMsg, aText);
  if (FEvMsgServico) result = FEvMsgServico(aTipoMsg, aText, FClassName, 0);
  // Stored after the handlers, so one that throws leaves the earlier FMsg in place.
  FMsg = aText;
  return result;
}

void TRoutineFrame::DoProgressStatus(int aMaxValue, int aActualValue, const QString& aStatus) {
  if (FEvProgressStatus) FEvProgressStatus(aMaxValue, aActualValue, aStatus);
  // Counts even with no handler set, and the closing report of ProgressEnd counts as well.
  ++FProgressCount;
}

void TRoutineFrame::DoProgressStatusAt(int aMaxValue, int aActualValue, const QString& aStatus) {
  if (FEvProgressStatus) FEvProgressStatus(aMaxValue, aActualValue, aStatus);
  FProgressCount = aActualValue + 1;
}

bool TRoutineFrame::DoInterromper() const { return FEvInterromper ? FEvInterromper() : false; }

void TRoutineFrame::ProgressEnd() { DoProgressStatus(0, -1, QString()); }

void TRoutineFrame::Require(bool aOk, const QString& aText) {
  if (!aOk) RaiseError(aText);
}

void TRoutineFrame::RequireReported(bool aOk, const QString& aText) {
  if (aOk) return;
  DoMsg(tpErro, aText);
  DoMovimentacao(aText);
  RaiseError(aText);
}

void TRoutineFrame::Fail(const QString& aText) {
  FMsg = aText;
  RaiseError(aText);
}

TEndOfRun TRoutineFrame::EndOfRun(std::vector<std::function<void()>> aClosers) {
  // The closure keeps a pointer to this frame, so the returned object must be destroyed before the
  // frame is.
  return TEndOfRun(std::move(aClosers), [this] { ProgressEnd(); });
}
