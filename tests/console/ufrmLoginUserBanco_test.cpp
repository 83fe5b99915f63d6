// The login dialog against USUARIOS: who is offered, which passwords are accepted, the
// feedback texts, Enter in both fields and the Caps Lock hint.
#include "console/ufrmLoginUserBanco.h"
#include "tests/console/ConsoleTestEnv.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Builds the dialog anew for each test on a fresh user table. The users are inserted before the
// dialog is constructed, so they are there whenever it reads its list.
class TfrmLoginUserBancoTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { consoletest::app(); }
  void SetUp() override {
    env.setUp();
    env.addUsuario(20, QStringLiteral("MARIA"), QStringLiteral("MARIA_DB"), QStringLiteral("Abc 123"));
    // The final 0 makes this user inactive, and the list test expects the name to be missing.
    env.addUsuario(21, QStringLiteral("INATIVO"), QStringLiteral("INATIVO_DB"), QStringLiteral("x"), 0);
    env.addUsuario(22, QStringLiteral("BRANCO"), QStringLiteral("BRANCO_DB"), QStringLiteral("   "));
    boxes = std::make_shared<consoletest::BoxRecorder>();
    platform::SetMessageBoxProvider(boxes);
    dialog = std::make_unique<TfrmLoginUserBanco>();
    dialog->show();
    QCoreApplication::processEvents();
  }
  // The dialog goes first, which also ends its timer. A tick after that could otherwise call a
  // Caps Lock reader whose captured local no longer exists.
  void TearDown() override {
    dialog.reset();
    platform::SetMessageBoxProvider(nullptr);
    TfrmLoginUserBanco::SetCapsLockReader(nullptr);
  }
  // findText gives -1 for an unknown name, which clears the selection instead of failing here.
  void Choose(const QString& aUser) {
    dialog->DBLookupComboBoxUsuario->setCurrentIndex(dialog->DBLookupComboBoxUsuario->findText(aUser));
  }

  consoletest::Env env;
  std::shared_ptr<consoletest::BoxRecorder> boxes;
  std::unique_ptr<TfrmLoginUserBanco> dialog;
};

TEST_F(TfrmLoginUserBancoTest, OffersActiveUsersByName) {
  QStringList offered;
  for (int i = 0; i < dialog->DBLookupComboBoxUsuario->count(); ++i) offered << dialog->DBLookupComboBoxUsuario->itemText(i);
  // ADMIN appears besides the users added in SetUp. The order is alphabetical, not the order of
  // insertion.
  EXPECT_EQ(offered, (QStringList{QStringLiteral("ADMIN"), QStringLiteral("BRANCO"), QStringLiteral("MARIA")}));
  EXPECT_TRUE(boxes->boxes.empty());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Login"));
  EXPECT_EQ(dialog->lblSenha->text(), QStringLiteral("Senha"));
}

TEST_F(TfrmLoginUserBancoTest, RefusedPasswords) {
  struct Case {
    const char* user;
    const char* typed;
  };
  const Case cases[] = {
      {"MARIA", "Abc 124"},   // wrong
      {"MARIA", "Abc 123 "},  // trailing blank: compared untrimmed
      {"MARIA", "abc 123"},   // case-sensitive
      {"MARIA", ""},          // empty
      {"BRANCO", "   "},      // blanks only, even when the stored password is blanks
      {"ADMIN", "qualquer"},  // no stored password
  };
  // One dialog serves all cases, because a refusal leaves it open and empties the password field.
  // The user is still chosen again each time.
  for (const Case& c : cases) {
    Choose(QString::fromLatin1(c.user));
    dialog->edtSenha->setText(QString::fromLatin1(c.typed));
    dialog->btnConfirmar->click();
    EXPECT_EQ(dialog->lblSenhaErrada->text(), QStringLiteral("Senha Errada.")) << c.user << "/" << c.typed;
    EXPECT_TRUE(dialog->edtSenha->text().isEmpty());
    EXPECT_FALSE(dialog->FSenhaCorreta);
    EXPECT_TRUE(dialog->isVisible());
  }
  EXPECT_TRUE(dialog->FUserBanco.isEmpty());
}

TEST_F(TfrmLoginUserBancoTest, RightPasswordByEnterGivesTheDatabaseUser) {
  Choose(QStringLiteral("MARIA"));
  dialog->edtSenha->setText(QStringLiteral("Abc 123"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog->edtSenha, &enter);
  EXPECT_TRUE(dialog->FSenhaCorreta);
  // The result is the database account stored with the user, not the name picked from the list.
  EXPECT_EQ(dialog->FUserBanco, QStringLiteral("MARIA_DB"));
  EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
}

TEST_F(TfrmLoginUserBancoTest, NoUserAndFeedbackClearing) {
  dialog->DBLookupComboBoxUsuario->setCurrentIndex(-1);
  dialog->edtSenha->setText(QStringLiteral("Abc 123"));
  dialog->btnConfirmar->click();
  // The missing-user message uses the same label as a wrong password, so the focus event below
  // clears either one.
  EXPECT_EQ(dialog->lblSenhaErrada->text(), QStringLiteral("Informe o Usuário."));
  // Enter in the user list only moves on to the password field.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog->DBLookupComboBoxUsuario, &enter);
  EXPECT_FALSE(dialog->FSenhaCorreta);
  // Sent directly, so the check does not depend on the window system really giving the field
  // focus.
  QFocusEvent focus(QEvent::FocusIn);
  QCoreApplication::sendEvent(dialog->edtSenha, &focus);
  EXPECT_TRUE(dialog->lblSenhaErrada->text().isEmpty());
}

TEST_F(TfrmLoginUserBancoTest, CapsLockHint) {
  EXPECT_TRUE(dialog->TimerCapslock->isActive());
  EXPECT_EQ(dialog->TimerCapslock->interval(), 1000);
  bool on = true;
  // The reader captures the variable by reference, so flipping it simulates the key. The timer
  // handler is called by hand to avoid waiting out the 1000 ms interval.
  TfrmLoginUserBanco::SetCapsLockReader([&] { return on; });
  dialog->TimerCapslockTimer();
  EXPECT_EQ(dialog->lblCapslock->text(), QStringLiteral("Caps Lock ON"));
  on = false;
  dialog->TimerCapslockTimer();
  EXPECT_TRUE(dialog->lblCapslock->text().isEmpty());
}

TEST(TfrmLoginUserBancoCompare, SenhasIguais) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Two empty passwords are equal for this function, although the dialog refuses an empty entry.
  // That refusal therefore has to stay outside the comparison.
  const Case cases[] = {{"abc", "abc", true}, {"abc", "abd", false}, {"abc", "abc ", false},
                        {"", "", true},       {"a", "", false},      {"ção", "ção", true}};
  for (const Case& c : cases)
    EXPECT_EQ(TfrmLoginUserBanco::SenhasIguais(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.equal) << c.a << "|" << c.b;
}

}  // namespace
