/*
 * Reads connection settings from one section of an ini file into a TFunctionsModelFormatadorIni
 * and checks the fields. Without SetLocal the file is looked for in the program folder, which the
 * tests redirect to a temporary one, and without SetSecao the [kelvar] section is used. Executar
 * creates the object when the caller's pointer is empty and otherwise refills the one it holds. A
 * missing file is an error, while a missing section or key only gives empty fields.
 */
#include "foundation/Functions.Formatador.Ini.Ler.h"

#include "foundation/Paths.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not the
// calling test.
void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

// FAIL cannot be used in a function that returns a value, so a missing exception is recorded with
// ADD_FAILURE and an empty text is returned.
QString caught(const std::function<void()>& aRun) {
  try {
    aRun();
  } catch (const platform::Error& e) {
    return e.message();
  }
  ADD_FAILURE() << "no error";
  return {};
}

// Section and key names are in mixed case, as in [kelvar], DRIVERID and protocol, to show that
// case does not matter. Only [GED] has a Porta, and it has no Server.
const QByteArray kFile =
    "[kelvar]\r\nDRIVERID=FB\r\nprotocol=TCPIP\r\nServer=127.0.0.1\r\nDatabase=/dados/QUARNEL.FDB\r\n"
    "RoleName=PADRAO\r\nCharacterSet=WIN1252\r\nSQLDialect=3\r\nExtendedMetadata=True\r\nName=Quarnel\r\n"
    "[GED]\r\nDriverID=FB\r\nDatabase=/dados/GED.FDB\r\nPorta=3051\r\n";

TEST(FormatadorIniLer, ReadsDefaultSectionOfProgramFolder) {
  const QString dir = testsupport::tempDir("formatador");
  Paths::ProgramDirScope scope(dir);
  writeFile(dir + "/Formatador.ini", kFile);  // found whatever the case of its name

  std::unique_ptr<TFunctionsModelFormatadorIni> params;
  EXPECT_TRUE(TFunctionsFormatadorIniLer::New("USER")->Executar(params));
  ASSERT_TRUE(params);
  EXPECT_EQ(params->Driver(), "FB");
  EXPECT_EQ(params->Protocolo(), "TCPIP");
  EXPECT_EQ(params->Servidor(), "127.0.0.1");
  EXPECT_EQ(params->Database(), "/dados/QUARNEL.FDB");
  EXPECT_EQ(params->RoleName(), "PADRAO");
  EXPECT_EQ(params->CharacterSet(), "WIN1252");
  EXPECT_EQ(params->SQLDialect(), "3");
  EXPECT_EQ(params->ExtendedMetaData(), "True");
  EXPECT_EQ(params->Nome(), "Quarnel");
  EXPECT_EQ(params->Porta(), "");  // no Porta key
}

TEST(FormatadorIniLer, OtherSectionAndCallerObjectKeepsOwnFields) {
  const QString path = testsupport::tempDir("formatador") + "/conexoes.cfg";  // another file name, used unchanged
  writeFile(path, kFile);
  auto params = std::make_unique<TFunctionsModelFormatadorIni>();
  // The user, password and section are not taken from the file, so they must survive the read. The
  // server is, so "antigo" must not.
  params->SetUsuario("U");
  params->SetSenha("S");
  params->SetSecao("X");
  params->SetServidor("antigo");
  // Kept as a plain pointer to check that the caller's object was refilled and not replaced.
  const auto* same = params.get();
  EXPECT_TRUE(TFunctionsFormatadorIniLer::New("")->SetSecao("ged").SetLocal(path).Executar(params));
  EXPECT_EQ(params.get(), same);
  EXPECT_EQ(params->Database(), "/dados/GED.FDB");
  EXPECT_EQ(params->Porta(), "3051");
  EXPECT_EQ(params->Servidor(), "");  // missing key reads empty
  EXPECT_EQ(params->Usuario(), "U");
  EXPECT_EQ(params->Senha(), "S");
  EXPECT_EQ(params->Secao(), "X");

  // An unknown section is not an error: the object is still created, with empty fields.
  std::unique_ptr<TFunctionsModelFormatadorIni> none;
  EXPECT_TRUE(TFunctionsFormatadorIniLer::New("")->SetSecao("NaoExiste").SetLocal(path).Executar(none));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->Driver(), "");
}

TEST(FormatadorIniLer, MissingFile) {
  const QString dir = testsupport::tempDir("formatador");
  Paths::ProgramDirScope scope(dir);
  std::unique_ptr<TFunctionsModelFormatadorIni> params;
  auto reader = TFunctionsFormatadorIniLer::New("USER");
  // The program folder holds no settings file here. The path in the message shows the default name
  // in lower case, while the fixed sentence before it writes it with a capital.
  EXPECT_EQ(caught([&] { reader->Executar(params); }),
            QStringLiteral("Erro ao executar o comando TFunctionsFormatadorIniLer.Executar.\r\n"
                           "Arquivo Formatador.ini não encontrado na local:\r\n") +
                dir + "/formatador.ini");
  // On failure the caller's pointer stays empty, so no half-filled object is handed over.
  EXPECT_FALSE(params);

  const QString other = dir + "/outro.ini";
  // With SetLocal the message ends in the given path, but its fixed sentence still speaks of
  // Formatador.ini.
  EXPECT_EQ(caught([&] { TFunctionsFormatadorIniLer::New("")->SetLocal(other).Executar(params); }),
            QStringLiteral("Erro ao executar o comando TFunctionsFormatadorIniLer.Executar.\r\n"
                           "Arquivo Formatador.ini não encontrado na local:\r\n") +
                other);
}

}  // namespace
