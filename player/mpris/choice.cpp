// Choosing a player: pure, on whichever thread asks (the window's).

#include "choice.h"

#include <QSet>

namespace seatrush::player::mpris {

namespace {

// Lower ranks first; a player that cannot be chosen has none.
std::optional<int> rank(const Reading<Status>& status) {
    switch (status.outcome) {
        case Outcome::timedOut:
        case Outcome::gone:
            return std::nullopt;
        case Outcome::refused:
            return 3;
        case Outcome::done:
            break;
    }
    if (!status.value) {
        return 3;  // there, but its status cannot be read
    }
    switch (*status.value) {
        case Status::playing:
            return 0;
        case Status::paused:
            return 1;
        default:
            return 2;
    }
}

}  // namespace

Status statusNamed(const QString& name) {
    if (name == QLatin1String("Playing")) {
        return Status::playing;
    }
    if (name == QLatin1String("Paused")) {
        return Status::paused;
    }
    if (name == QLatin1String("Stopped")) {
        return Status::stopped;
    }
    return Status::other;
}

QList<Candidate> candidatesOf(const QMap<QString, QString>& ownerByName, qsizetype most) {
    QList<Candidate> candidates;
    QSet<QString> owners;
    for (auto it = ownerByName.cbegin(); it != ownerByName.cend() && candidates.size() < most;
         ++it) {
        if (it.value().isEmpty() || owners.contains(it.value())) {
            continue;
        }
        owners.insert(it.value());
        candidates.append({it.key(), it.value()});
    }
    return candidates;
}

QStringList ownersOf(const QList<Candidate>& candidates) {
    QStringList owners;
    owners.reserve(candidates.size());
    for (const Candidate& c : candidates) {
        owners.append(c.owner);
    }
    return owners;
}

QString choosePlayer(const QList<Candidate>& candidates, const QList<Reading<Status>>& statuses) {
    QString best;
    int bestRank = 4;
    for (qsizetype i = 0; i < candidates.size() && i < statuses.size(); ++i) {
        const std::optional<int> r = rank(statuses[i]);
        if (r && *r < bestRank) {  // candidates are in name order: the first of equals stays
            best = candidates[i].owner;
            bestRank = *r;
        }
    }
    return best;
}

}  // namespace seatrush::player::mpris
