#pragma once
// The program entry: the first command-line argument chooses the window, the unattended
// update ("ATUALIZAR", any case) or an immediate end; the last-chance handler records what
// nothing else caught in the movement log.
#include <QString>
#include <QStringList>
#include <functional>

namespace OstriloEntry {

enum class TModo { Janela, Atualizar, Nenhum };

// From the first argument alone (aArgumentos: the arguments after the program's name).
TModo Modo(const QStringList& aArgumentos);

// The client's tax identifier, digits only, read with the privileged account.
QString CnpjCliente();
// True when the identifier is on the bucket-clients list (exact, case-sensitive).
bool ClienteDoBucket(const QString& aCnpj, const QStringList& aClientesBucket);
// The update loop, unattended, from the FTP server or from the bucket; raises on failure.
void AtualizarHalvexes(bool aDownloadFTP, bool aDownloadBucket);

// The unattended road: 0 when the update ran, 1 after a failure (recorded in the movement
// log first), so that a scheduler sees it.
int AtualizacaoAutomatica();

// The entry's error text: unchanged when it holds "ERRO AO", else
// "Erro ao executar o comando " + aLugar + ":" + CR LF + aCaught.
QString TextoErro(const QString& aLugar, const QString& aCaught);
// The movement-log entry of a failure: kind "Erro", class "Ostrilo_dpr", method "Ostrilo",
// messages "Erro" and the text.
void RegistrarErro(const QString& aUltimoErro);

// Runs the road of argv[1]; aJanela runs the window road and returns its exit code.
int Executar(int& argc, char** argv, const std::function<int(int&, char**)>& aJanela);

}  // namespace OstriloEntry
