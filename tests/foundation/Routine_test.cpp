/*
 * Pins down the frame that routines run in: how errors become messages, how callbacks are asked,
 * and what happens at the end of a run. TSample is a small routine whose Executar goes through
 * Run, registers its closers, checks its input, does a Step and then calls whatever the test
 * plugged in. Other tests drive a bare TRoutineFrame and look at its fields. The rule behind most
 * expected texts is that Run adds its "Erro ao executar o comando" prefix only if the caught text
 * does not already contain "erro ao", while Step adds its own regardless.
 */
#include "foundation/Routine.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <stdexcept>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A small routine on the frame: runs aInner (another routine's Executar, or a throw) inside
// Executar, with the usual clean-up.
class iSample : public iRoutineEvents<iSample> {
public:
  virtual iSample& SetId(const QString& aValue) = 0;
  virtual iSample& SetInner(std::function<void()> aValue) = 0;
  virtual QString Executar() = 0;
  virtual QString Msg() const = 0;
  virtual int ProgressCount() const = 0;
  virtual bool AskQuestion(const QString& aText) = 0;
};

class TSample final : public TRoutine<iSample> {
public:
  // aLog may be null, and then nothing is logged. It is a plain pointer that TSample doesn't own,
  // so the list must outlive the routine.
  static std::shared_ptr<iSample> New(const QString& aClassName, QStringList* aLog) {
    return std::make_shared<TSample>(aClassName, aLog);
  }
  TSample(const QString& aClassName, QStringList* aLog) : TRoutine(aClassName, QStringLiteral("USER")), fLog(aLog) {}

  iSample& SetId(const QString& aValue) override {
    FId = aValue;
    return *this;
  }
  iSample& SetInner(std::function<void()> aValue) override {
    FInner = std::move(aValue);
    return *this;
  }
  QString Msg() const override { return FMsg; }
  int ProgressCount() const override { return FProgressCount; }
  // Gives the tests a way to DoMsg with the question kind; the result is the answer of the
  // callbacks.
  bool AskQuestion(const QString& aText) override { return DoMsg(tpQuestion, aText); }

  QString Executar() override {
    return Run(QStringLiteral("Executar"), [&] {
      // Held in a local so that the closers run when the lambda is left, by return or by
      // exception. It stands before Require, so a missing ID is followed by the clean-up too. The
      // second closer throws: that error must not get out, and the third closer must still run.
      auto end = EndOfRun({[&] { log("close"); }, [&] { log("rollback"); throw platform::Error("rollback failed"); },
                           [&] { log("disconnect"); }});
      Require(!FId.isEmpty(), QStringLiteral("Informe o ID de Processamento."));
      Step(QStringLiteral("CriarDataSets"), [&] { log("work"); });
      // Runs after the "work" step and inside Run, so an error thrown by the plugged-in function
      // is treated as the routine's own.
      if (FInner) FInner();
      return QStringLiteral("Qtd: 1");
    });
  }

private:
  void log(const char* aText) {
    if (fLog) fLog->append(QString::fromLatin1(aText));
  }
  QString FId;
  std::function<void()> FInner;
  QStringList* fLog;
};

// Returns the message of the platform::Error that aRun must raise. If nothing is raised the test
// is marked as failed and goes on with an empty text; other exception types pass through.
QString caught(const std::function<void()>& aRun) {
  try {
    aRun();
  } catch (const platform::Error& e) {
    return e.message();
  }
  ADD_FAILURE() << "no platform::Error raised";
  return {};
}

TEST(RoutineFrame, ErrorRuleAcrossThreeLayers) {
  auto inner = TSample::New(QStringLiteral("TInner"), nullptr);
  auto middle = TSample::New(QStringLiteral("TMiddle"), nullptr);
  auto outer = TSample::New(QStringLiteral("TOuter"), nullptr);
  // The innermost routine throws plain text and its Run adds the prefix with TInner. TMiddle and
  // TOuter then catch a text that already contains "Erro ao" and hand it on as it is, so the user
  // sees one prefix, naming the place where the error arose. Each layer still keeps the text in
  // its Msg.
  inner->SetId("1").SetInner([] { throw platform::Error(QStringLiteral("lock conflict on no wait transaction")); });
  middle->SetId("1").SetInner([&] { inner->Executar(); });
  outer->SetId("1").SetInner([&] { middle->Executar(); });

  const QString expected =
      QStringLiteral("Erro ao executar o comando TInner.Executar:") + kCRLF + "lock conflict on no wait transaction";
  EXPECT_EQ(caught([&] { outer->Executar(); }), expected);
  EXPECT_EQ(inner->Msg(), expected);
  EXPECT_EQ(middle->Msg(), expected);
  EXPECT_EQ(outer->Msg(), expected);
}

TEST(RoutineFrame, ErroAoTestIgnoresCase) {
  // passes is true where the caught text already counts as wrapped. Letter case doesn't matter,
  // but an accented É or a second space breaks the match, and such texts get the prefix.
  struct Case {
    QString caught;
    bool passes;
  } cases[] = {
      {QStringLiteral("Erro ao executar o comando TX.Executar:\r\nfalha"), true},
      {QStringLiteral("falhou: erro ao abrir o arquivo"), true},
      {QStringLiteral("ÉRRO AO"), false},
      {QStringLiteral("erro  ao"), false},
      {QStringLiteral("Arquivo não encontrado"), false},
  };
  for (const Case& c : cases) {
    const QString text = ErrorText(QStringLiteral("TX"), QStringLiteral("Executar"), c.caught);
    if (c.passes)
      EXPECT_EQ(text, c.caught);
    else
      EXPECT_EQ(text, QStringLiteral("Erro ao executar o comando TX.Executar:") + kCRLF + c.caught);
  }
  // The test is a plain search for the words, so even a sentence saying there was no error counts.
  EXPECT_TRUE(ContainsErroAo(QStringLiteral("não houve erro ao gravar")));
}

TEST(RoutineFrame, SeparatorsAndLineBreaks) {
  EXPECT_EQ(WrapText("TA", "Executar", "x", "."), QStringLiteral("Erro ao executar o comando TA.Executar.\r\nx"));
  // The fourth argument replaces the colon after the command name and the fifth the line break
  // before the caught text.
  EXPECT_EQ(WrapText("TA", "LocUsuario", "x", ".", "\r"), QStringLiteral("Erro ao executar o comando TA.LocUsuario.\rx"));
  TRoutineFrame frame(QStringLiteral("TA"), QString());
  EXPECT_EQ(caught([&] { frame.Run("Executar", [] { throw platform::Error("x"); }, "."); }),
            QStringLiteral("Erro ao executar o comando TA.Executar.\r\nx"));
  EXPECT_EQ(frame.FMsg, QStringLiteral("Erro ao executar o comando TA.Executar.\r\nx"));
}

TEST(RoutineFrame, OtherExceptionsPassUntouched) {
  auto r = TSample::New(QStringLiteral("TX"), nullptr);
  // Run handles platform::Error only. A standard exception goes through without a prefix and
  // leaves Msg empty.
  r->SetId("1").SetInner([] { throw std::runtime_error("not ours"); });
  EXPECT_THROW(r->Executar(), std::runtime_error);
  EXPECT_TRUE(r->Msg().isEmpty());
}

TEST(RoutineFrame, PrivateStepAlwaysWrapsAndLeavesMsg) {
  TRoutineFrame frame(QStringLiteral("TConexaoQuarnelFireDac"), QString());
  // Already carries a prefix, which Run would pass on unchanged. Step puts its own in front all
  // the same, so the text ends up with two, and FMsg stays empty because only Run fills it.
  const QString inner = QStringLiteral("Erro ao executar o comando TOutro.Executar:\r\nfalha");
  const QString step = caught([&] { frame.Step("BuscarUsuario", [&] { throw platform::Error(inner); }); });
  EXPECT_EQ(step, QStringLiteral("Erro ao executar o comando TConexaoQuarnelFireDac.BuscarUsuario:") + kCRLF + inner);
  EXPECT_TRUE(frame.FMsg.isEmpty());
  // The public operation around it passes the wrapped text on unchanged.
  const QString run = caught([&] {
    // Step wraps first and names CriarDataSets; Run then finds "Erro ao" in the text, so Executar
    // doesn't appear in it.
    frame.Run("Executar", [&] { frame.Step("CriarDataSets", [] { throw platform::Error("sem memória"); }); });
  });
  EXPECT_EQ(run, QStringLiteral("Erro ao executar o comando TConexaoQuarnelFireDac.CriarDataSets:\r\nsem memória"));
  EXPECT_EQ(frame.FMsg, run);
}

TEST(RoutineFrame, MessageStepAnswers) {
  // The first pair says which callbacks are set, the second what each answers. With neither set
  // the answer is false, and with both set the later one decides, even when it turns a yes into a
  // no.
  struct Case {
    bool msgSet, svcSet;
    bool msgAnswer, svcAnswer;
    bool expected;
  } cases[] = {
      {false, false, true, true, false},
      {true, false, true, false, true},
      {false, true, false, true, true},
      {true, true, true, false, false},  // the service callback, called last, answers
      {true, true, false, true, true},
  };
  for (const Case& c : cases) {
    auto r = TSample::New(QStringLiteral("TPelundraLocalizar"), nullptr);
    QStringList calls;
    if (c.msgSet)
      r->EvMsg([&](TTipoMsg k, const QString& m) {
        calls << QStringLiteral("msg %1 %2").arg(int(k)).arg(m);
        return c.msgAnswer;
      });
    if (c.svcSet)
      r->EvMsgServico([&](TTipoMsg k, const QString& m, const QString& cls, int lote) {
        calls << QStringLiteral("svc %1 %2 %3 %4").arg(int(k)).arg(m, cls).arg(lote);
        return c.svcAnswer;
      });
    EXPECT_EQ(r->AskQuestion(QStringLiteral("Continuar?")), c.expected);
    QStringList expectedCalls;
    // Both callbacks see the kind as 3, the question. The service one also gets the class name and
    // a lot number, 0 here, and comes second.
    if (c.msgSet) expectedCalls << "msg 3 Continuar?";
    if (c.svcSet) expectedCalls << "svc 3 Continuar? TPelundraLocalizar 0";
    EXPECT_EQ(calls, expectedCalls);
    // Msg holds the text even in the case where nobody was there to answer.
    EXPECT_EQ(r->Msg(), QStringLiteral("Continuar?"));
  }
}

TEST(RoutineFrame, EndOfRunAfterFailureRunsClosersThenProgressEnd) {
  QStringList log;
  auto r = TSample::New(QStringLiteral("TX"), &log);
  r->SetId("1")
      .SetInner([] { throw platform::Error(QStringLiteral("conexão perdida")); })
      .EvProgressStatus([&](int max, int pos, const QString& status) {
        log << QStringLiteral("progress %1 %2 [%3]").arg(max).arg(pos).arg(status);
      });
  // The failing rollback neither hides the run's error nor stops the disconnect.
  EXPECT_EQ(caught([&] { r->Executar(); }), QStringLiteral("Erro ao executar o comando TX.Executar:\r\nconexão perdida"));
  // The last entry is the end signal of the progress display, maximum 0 and position -1 with an
  // empty status. It must come after the closers.
  EXPECT_EQ(log, (QStringList{"work", "close", "rollback", "disconnect", "progress 0 -1 []"}));

  log.clear();
  // Leaves FInner empty, so Executar skips it and succeeds. The clean-up log must be the same as
  // after a failure, and the failing rollback must not spoil the result.
  r->SetInner(nullptr);
  EXPECT_EQ(r->Executar(), QStringLiteral("Qtd: 1"));
  EXPECT_EQ(log, (QStringList{"work", "close", "rollback", "disconnect", "progress 0 -1 []"}));
}

TEST(RoutineFrame, MissingInputRaisesBeforeWork) {
  QStringList log;
  auto r = TSample::New(QStringLiteral("TX"), &log);
  EXPECT_EQ(caught([&] { r->Executar(); }),
            QStringLiteral("Erro ao executar o comando TX.Executar:\r\nInforme o ID de Processamento."));
  EXPECT_FALSE(log.contains("work"));

  TRoutineFrame frame(QStringLiteral("TY"), QString());
  QStringList seen;
  frame.FEvMsg = [&](TTipoMsg k, const QString& m) {
    seen << QStringLiteral("msg %1 %2").arg(int(k)).arg(m);
    return true;
  };
  frame.FEvMovimentacao = [&](const QString& m) { seen << "mov " + m; };
  // RequireReported tells both callbacks before it raises, first the message with kind 1 and then
  // the movement text. Outside Run nothing adds a prefix, so the bare text arrives.
  EXPECT_EQ(caught([&] { frame.RequireReported(false, QStringLiteral("Informe o Lote.")); }),
            QStringLiteral("Informe o Lote."));
  EXPECT_EQ(seen, (QStringList{"msg 1 Informe o Lote.", "mov Informe o Lote."}));
  EXPECT_NO_THROW(frame.RequireReported(true, QStringLiteral("Informe o Lote.")));
}

TEST(RoutineFrame, ProgressCounterAndInterrupt) {
  TRoutineFrame frame(QStringLiteral("TX"), QString());
  EXPECT_FALSE(frame.DoInterromper());  // nothing set: no stop, no call
  frame.DoProgressStatus(10, 0, "a");
  frame.DoProgressStatus(10, 1, "b");
  EXPECT_EQ(frame.FProgressCount, 2);
  // DoProgressStatus adds one per call, hence 2 above. This variant sets the counter from the
  // position instead: 6 gives 7, where plain counting would give 3.
  frame.DoProgressStatusAt(10, 6, "c");
  EXPECT_EQ(frame.FProgressCount, 7);

  int polls = 0;
  QStringList movement;
  // Answers yes at the third poll. The loop counts an item before it polls, so items 0, 1 and 2
  // are done when it stops.
  frame.FEvInterromper = [&] { return ++polls == 3; };
  frame.FEvMovimentacao = [&](const QString& m) { movement << m; };
  int done = 0;
  for (int i = 0; i < 10; ++i) {
    ++done;
    frame.DoProgressStatus(10, i, QString());
    if (frame.DoInterromper()) {
      frame.DoMovimentacao(QStringLiteral("Processo Interrompido"));
      break;
    }
  }
  EXPECT_EQ(done, 3);
  EXPECT_EQ(movement, QStringList{"Processo Interrompido"});
}

}  // namespace
