#pragma once
// Message kind and the five callback types every routine stores. An empty std::function is
// "not set" and is never called.
#include <QString>
#include <functional>

enum TTipoMsg : int { tpAlerta = 0, tpErro = 1, tpInformacao = 2, tpQuestion = 3 };

// Progress of the running routine; (0, -1, "") reports the end of the run.
using TEvProgressStatus = std::function<void(int aMaxValue, int aActualValue, const QString& aStatus)>;
// Asked by long loops; true means stop.
using TEvInterromper = std::function<bool()>;
// A message for the user; for tpQuestion the result is the answer.
using TEvMsg = std::function<bool(TTipoMsg aTipoMsg, const QString& aMsg)>;
// A message for a service's log, tagged with the sender's class name and a lot number.
using TEvMsgServico =
    std::function<bool(TTipoMsg aTipoMsg, const QString& aMsg, const QString& aClassName, int aCodLote)>;
// One movement line for the caller's log view.
using TEvMemo = std::function<void(const QString& aMsg)>;
