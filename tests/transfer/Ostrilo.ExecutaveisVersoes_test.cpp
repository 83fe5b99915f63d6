/*
 * Fills a program folder with a few fake executables and checks the version report: one line per
 * suite name in a fixed order, whether the file is missing, has no version resource or has one.
 */
#include "transfer/Ostrilo.ExecutaveisVersoes.h"

#include "foundation/Paths.h"
#include "foundation/SysUtils.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <gtest/gtest.h>

#include <ostream>

// googletest finds this overload through QString's namespace and prints readable text when a
// comparison fails.
inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << '"' << aText.toStdString() << '"'; }

TEST(ExecutaveisVersoes, OneLinePerSuiteExecutableFromItsVersionResource) {
  const QString dir = testsupport::tempDir(QStringLiteral("versoes"));
  // Executar() takes no folder, so the program folder is redirected to the test one while this
  // object lives.
  Paths::ProgramDirScope scope(dir);
  auto write = [&](const QString& aName, const QByteArray& aData) {
    QFile f(dir + QLatin1Char('/') + aName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(aData);
  };
  // The last four numbers form the version 2.4.0.118. The report shows its own spelling,
  // serviceSkellan, not the one on disk.
  write(QStringLiteral("ServiceSkellan.exe"), testsupport::buildPe(16, 2, 4, 0, 118));  // other case on disk
  write(QStringLiteral("Halvex.exe"), testsupport::buildPe(16, 1, 0, 0, 7));
  // A file without a version resource gives an empty version, unlike a missing file, which gives
  // "Não Localizado".
  write(QStringLiteral("Drovak.exe"), QByteArray("sem recurso de versão"));
  write(QStringLiteral("Ostrilo.exe"), testsupport::buildPe(16, 65535, 65535, 65535, 65535));

  QStringList movimento;
  auto r = TOstriloExecutaveisVersoes::New(QString());
  r->EvMovimentacao([&](const QString& aLinha) { movimento << aLinha; });
  const QString texto = r->Executar();

  auto linha = [](const char* aNome, const char* aVersao) {
    return QString::fromLatin1(aNome).leftJustified(26) + QStringLiteral("Versão: ") +
           QString::fromUtf8(aVersao).rightJustified(14);
  };
  const QStringList esperado{
      linha("serviceSkellan", "2.4.0.118"),     linha("Halvex", "1.0.0.7"),
      linha("Pelundras", "Não Localizado"),     linha("Drovak", ""),
      linha("Brenvik", "Não Localizado"),       linha("Jastrel", "Não Localizado"),
      linha("Gorvane", "Não Localizado"),       linha("Ostrilo", "65535.65535.65535.65535"),
      linha("ServicoRudmark", "Não Localizado"),
  };
  EXPECT_EQ(movimento, esperado);
  EXPECT_EQ(texto, SysUtils::Trim(esperado.join(SysUtils::CRLF)));
  // A literal line guards against the helper above and the routine sharing the same mistake.
  EXPECT_EQ(esperado[0], QStringLiteral("serviceSkellan            Versão:      2.4.0.118"));
  // A version wider than the column is not cut.
  EXPECT_EQ(esperado[7], QStringLiteral("Ostrilo                   Versão: 65535.65535.65535.65535"));
  // The name has 28 characters, 2 more than its column, so it is kept whole and runs straight into
  // the next word.
  EXPECT_EQ(TOstriloExecutaveisVersoes::Linha(QStringLiteral("UmNomeDeExecutavelMuitoLongo"), QStringLiteral("1.2.3.4")),
            QStringLiteral("UmNomeDeExecutavelMuitoLongoVersão:        1.2.3.4"));
}
