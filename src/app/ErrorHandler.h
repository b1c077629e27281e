#pragma once

#include <QString>

#include <functional>

class QWidget;

// The application's one error box: a failed command stops where it failed,
// its Czech message is shown, and the program goes on.
void ShowErrorBox(QWidget *parent, const QString &message);

// Runs a command of the core and shows any error it raises. Returns false
// when the command failed.
bool RunGuarded(QWidget *parent, const std::function<void()> &command);

// For callers that must not open a window right now (painting): the message
// is shown from the event loop, and a failure that repeats is shown once
// until the command succeeds again.
bool RunGuardedDeferred(QWidget *parent, const std::function<void()> &command);
