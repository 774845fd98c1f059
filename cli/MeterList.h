#pragma once
// zorvik-read's --meters FILE: the meters of a round, one a line, a primary
// address ("5") or a secondary one ("60001234", eight characters); blank
// lines and lines that begin with # are passed over.

#include "Endpoint.h"

#include <QList>
#include <QString>

#include <variant>

// The meters, or the message that names the file, the line and what is wrong.
[[nodiscard]] std::variant<QList<meterlink::MeterAddress>, QString> ReadMeterList(const QString& file);
