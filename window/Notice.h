#pragma once
// How the window tells the user about a failed analysis or a stopped scan.
// The window calls a TNotifier, so tests can record the notices instead of
// waiting on a modal box.

#include <QString>

#include <functional>
#include <utility>

class QWidget;

struct Notice {
    enum class Kind { Error, Warning };

    Notice() = default;
    Notice(Kind kind_, QString text_, QString detail_ = {})
        : kind(kind_), text(std::move(text_)), detail(std::move(detail_)) {}

    Kind kind = Kind::Error;
    QString text;
    // A second line under the text: what the tool knows beyond the message
    // (expected and found, a way to read the text), or empty.
    QString detail;

    friend bool operator==(const Notice&, const Notice&) = default;
};

using TNotifier = std::function<void(const Notice&)>;

// The application's standard boxes: an error is a critical box, a warning a
// plain information box, both titled with the application's name; modal.
void ShowNotice(QWidget* parent, const Notice& notice);
