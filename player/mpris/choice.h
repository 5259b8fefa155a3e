#pragma once
// Which player a word goes to, from what the bus tells: pure functions of the MPRIS names, their
// owners and the owners' playback statuses, with no bus of their own.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "outcome.h"

namespace seatrush::player::mpris {

// One player, known by its unique connection name and listed under the first of its names.
struct Candidate {
    QString name;
    QString owner;
};

// A PlaybackStatus as the bus gives it: "Playing", "Paused", "Stopped" (case counts), or
// another.
Status statusNamed(const QString& name);

// More players than this on one bus are not all asked at a choice: the first ones by name are.
inline constexpr qsizetype kMostCandidates = 256;

// The players behind the MPRIS names (name -> owner's unique name), in name order, at most
// `most`. A player that owns several names (VLC adds ".instance<pid>" to its own) is one, under
// the first of them in sorted order.
QList<Candidate> candidatesOf(const QMap<QString, QString>& ownerByName,
                              qsizetype most = kMostCandidates);

// The owners of the candidates, in their order: whom to ask for a status.
QStringList ownersOf(const QList<Candidate>& candidates);

// The owner to talk to, given each candidate's PlaybackStatus read (in the same order): Playing
// first, then Paused, then any other status, then players whose status cannot be read; equals
// by name order. A player that did not answer in time would not obey either, and is never
// chosen. Empty when none is there.
QString choosePlayer(const QList<Candidate>& candidates, const QList<Reading<Status>>& statuses);

}  // namespace seatrush::player::mpris
