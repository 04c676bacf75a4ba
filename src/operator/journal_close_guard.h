#pragma once

// Closing the main window while call journals still wait to be sent asks before quitting: they live in memory
// only and would be lost.

class QWidget;

namespace velorine::op {

class JournalOutbox;

inline constexpr const char* closeWithPendingJournals =
    "Des journaux d’appel n’ont pas été envoyés. Quitter quand même ?";

// Watches the close of every main window for as long as `outbox` lives; installing it again does nothing.
void installJournalCloseGuard(JournalOutbox& outbox);

// Whether `window` may close: true when nothing waits or the user confirms.
bool confirmCloseWithPendingJournals(const JournalOutbox& outbox, QWidget* window);

} // namespace velorine::op
