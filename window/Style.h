#pragma once
// The "Iceberg Classico" look: Qt's Fusion style under a calm, light style
// sheet kept among the program's resources.

#include <QString>

inline const QString IcebergClassicoSheet = QStringLiteral(":/style/IcebergClassico.qss");

// False, with the look left as it was, when the style sheet cannot be read.
[[nodiscard]] bool ApplyIcebergClassico(const QString& sheetPath = IcebergClassicoSheet);
