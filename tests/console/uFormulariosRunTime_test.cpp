// The two run-time dialogs: the request-kind check list and the text viewer.
#include "console/uFormulariosRunTime.h"
#include "tests/console/ConsoleTestEnv.h"

#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The hook is static and some tests install lambdas that capture their locals by reference, so it
// is removed after each test before a later dialog could call it.
class TFormulariosRunTimeTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { consoletest::app(); }
  void TearDown() override { TFormulariosRunTime::SetOnShow(nullptr); }
};

// Clicks the named buttons, in order, once the dialog runs.
void Press(const QStringList& aButtons) {
  TFormulariosRunTime::SetOnShow([aButtons](QDialog* aForm) {
    // The zero timer puts the clicks off until the dialog's event loop runs. The last name must be
    // a button that closes the dialog, or the modal call would never return; hence each case ends
    // with btnFechar.
    QTimer::singleShot(0, aForm, [aForm, aButtons] {
      for (const QString& name : aButtons) aForm->findChild<QPushButton*>(name)->click();
    });
  });
}

TEST_F(TFormulariosRunTimeTest, RequestKindSelections) {
  const QStringList all = TFormulariosRunTime::ChavesSolicitacoes();
  ASSERT_EQ(all.size(), 20);
  struct Case {
    QStringList buttons;
    QString result;
  };
  // Closing untouched returns all 20 keys, so the list starts fully checked. btnSelTeorPJe
  // replaces the selection rather than adding to it, leaving three keys. Clearing and then
  // inverting goes from none back to all 20.
  const Case cases[] = {
      {{QStringLiteral("btnFechar")}, all.join(u';')},
      {{QStringLiteral("btnSelTeorPJe"), QStringLiteral("btnFechar")},
       QStringLiteral("solicitarintimacaoaguardandoteorpje;solicitarcitacaoaguardandoteorpje;"
                      "solicitaroutroaguardandoteorpje")},
      {{QStringLiteral("btnSelLimpar"), QStringLiteral("btnFechar")}, QString()},
      {{QStringLiteral("btnSelLimpar"), QStringLiteral("btnSelInverter"), QStringLiteral("btnFechar")}, all.join(u';')},
      {{QStringLiteral("btnSelTeorPJe"), QStringLiteral("btnSelTodos"), QStringLiteral("btnFechar")}, all.join(u';')},
  };
  for (const Case& c : cases) {
    Press(c.buttons);
    EXPECT_EQ(TFormulariosRunTime::New(QString())->FormServicosIntercomunicacoes(), c.result)
        << c.buttons.join(u',').toStdString();
  }
}

TEST_F(TFormulariosRunTimeTest, RequestKindListLayout) {
  QString caption;
  QStringList items;
  // Caption and items are copied inside the hook, while the dialog surely exists; the queued close
  // then lets the modal call return.
  TFormulariosRunTime::SetOnShow([&](QDialog* aForm) {
    caption = aForm->windowTitle();
    auto* list = aForm->findChild<QListWidget*>(QStringLiteral("CheckListBoxTipos"));
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    QTimer::singleShot(0, aForm, [aForm] { aForm->close(); });
  });
  TFormulariosRunTime::New(QString())->FormServicosIntercomunicacoes();
  EXPECT_EQ(caption, QStringLiteral("Tipo(s) de Solicitação(ões)"));
  EXPECT_EQ(items, TFormulariosRunTime::ChavesSolicitacoes());
  EXPECT_EQ(items.first(), QStringLiteral("solicitalistaintimacoesaguardandociencia"));
  EXPECT_EQ(items.last(), QStringLiteral("consultarprocessopje"));
}

TEST_F(TFormulariosRunTimeTest, TextViewerCaptionAndEscape) {
  struct Case {
    QString caption;
    QString shown;
  };
  // An empty caption falls back to "Mensagens"; a given one is shown unchanged.
  const Case cases[] = {{QString(), QStringLiteral("Mensagens")}, {QStringLiteral("Avisos"), QStringLiteral("Avisos")}};
  for (const Case& c : cases) {
    QString title, text;
    bool readOnly = false;
    TFormulariosRunTime::SetOnShow([&](QDialog* aForm) {
      title = aForm->windowTitle();
      auto* memo = aForm->findChild<QPlainTextEdit*>();
      text = memo->toPlainText();
      readOnly = memo->isReadOnly();
      QTimer::singleShot(0, aForm, [aForm] {
        // Escape is sent from the event loop because it has to end a dialog that is already
        // running. FormMemo is still expected to return true.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(aForm, &escape);
      });
    });
    EXPECT_TRUE(TFormulariosRunTime::New(QString())->FormMemo(QStringLiteral("linha 1\r\nlinha 2"), c.caption));
    EXPECT_EQ(title, c.shown);
    // The editor stores line breaks in its own form and hands them back as a single \n, so the \r
    // of the input is gone.
    EXPECT_EQ(text, QStringLiteral("linha 1\nlinha 2"));
    EXPECT_TRUE(readOnly);
  }
}

}  // namespace
