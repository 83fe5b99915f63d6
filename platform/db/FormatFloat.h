#pragma once
// Display masks of numeric fields: "0.00", "#,##0.00", "#,##0", "0.0#", sections
// "positive;negative;zero", quoted literals. '.' marks the decimal point and ',' the
// thousand grouping; the output uses the separators of the format settings.
#include "platform/db/Types.h"

namespace db {

QString formatFloat(const QString& format, double value,
                    const FormatSettings& settings = FormatSettings::current());
// Exact for money: no binary rounding on the way.
QString formatFloat(const QString& format, Currency value,
                    const FormatSettings& settings = FormatSettings::current());

}  // namespace db
