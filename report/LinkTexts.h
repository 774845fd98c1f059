#pragma once
// The link layer's steps and errors as the window shows them, in Russian:
// zorvik-read keeps the English words, the window translates them phrase
// by phrase. What no phrase covers stays as it is: bytes, names of ports and
// hosts, and telegram names such as SND_NKE.

#include <QString>

namespace report {

[[nodiscard]] QString LinkTextInRussian(const QString& text);

} // namespace report
