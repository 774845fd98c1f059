#pragma once
// How the window tells the user about a failed analysis or a stopped scan.
// The window calls a TNotifier, so tests can record the notices instead of
// waiting on a modal box.

#include <QString>

#include <functional>

class QWidget;

struct Notice {
    enum class Kind { Error, Warning };
    Kind kind = Kind::Error;
    QString text;

    friend bool operator==(const Notice&, const Notice&) = default;
};

using TNotifier = std::function<void(const Notice&)>;

// The application's standard boxes: an error is a critical box, a warning a
// plain information box, both titled with the application's name; modal.
void ShowNotice(QWidget* parent, const Notice& notice);
