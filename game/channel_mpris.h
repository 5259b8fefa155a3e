#pragma once
// The Linux player channel: MPRIS2 over the D-Bus session bus. makePlatformChannel() builds one
// that reaches the session bus in the background (onSessionBus); tests build one on a
// connection and with bounds of their choosing.
//
// The words keep their promise, not their MPRIS namesakes. "stop" halts the music and makes the
// next "play" start the track from its top: Pause, then SetPosition(track, 0) where the player
// can seek and names its track. MPRIS Stop is never sent: players keep it too differently (one
// empties its playlist or quits, one leaves the bus, one ignores every later call, one loses a
// Play sent right after it). "play" sends Play and waits until the player shows Playing,
// sending it once more if the player shows otherwise at the end. "pause" within a game (between
// gameBegins() and gameEnds()) sends what the game wants: the music plays after a start and
// each "pause" turns it round; the player's status only saves a Play it does not need. Outside
// a game "pause" toggles by the status and never starts a stopped player.
//
// The player is chosen at a game's first word and kept until its end, or until it leaves the
// bus or loses its name to another: Playing first, then Paused, then any other status, then
// players whose status cannot be read; equals by their first name in sorted order. A player
// that does not answer in time is not chosen. Outside a game every word chooses afresh.
//
// A word is a lookUp() and the deliver() calls after it (a volume word has three): they share
// one bound, lookup included.

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>
#include <QVariant>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "channel.h"

namespace seatrush {

namespace mpris {
class NameBook;
}

// The window waits on these, on the one UI thread, with ticks of 1000 ms. Every wait below is
// cut to what is left of the word's bound, so they hold against any player and any bus.
struct MprisBounds {
    using ms = std::chrono::milliseconds;
    // Longest wait for any one D-Bus reply. A local player answers in well under a
    // millisecond; one that has not answered by then is taken as hung and gets nothing more
    // for the rest of the word.
    ms call{150};
    // Longest time one word takes, from its lookUp() (the choice of player included) to the
    // end of its last deliver(): its calls and the wait for the player to show the effect.
    ms command{400};
    // A game's start, from gameBegins() to the end of its two words ("stop", "play"), choice
    // included: inside one tick.
    ms start{900};
    // Pause between two reads of the player's state while waiting for the effect.
    ms poll{5};
    // One volume message moves the volume by this much (1.0 is 100 %).
    double volumeStep = 0.05;
};

class MprisChannel final : public PlayerChannel {
  public:
    // Talks to the players over `bus`, and follows the names on it from a thread of its own.
    explicit MprisChannel(QDBusConnection bus, MprisBounds bounds = {});
    // The session bus, reached in the background: nothing here waits for it, beyond a first
    // word's one call bound while it is being reached. Until it answers there is no player.
    static std::unique_ptr<MprisChannel> onSessionBus(MprisBounds bounds = {});
    ~MprisChannel() override;
    MprisChannel(const MprisChannel&) = delete;
    MprisChannel& operator=(const MprisChannel&) = delete;

    void lookUp() override;
    void deliver(std::uint16_t commandId) override;
    void gameBegins() override;
    void gameEnds() override;

  private:
    using Clock = std::chrono::steady_clock;

    struct Reply {
        bool ok = false;
        bool error = false;        // an error reply: the player is there but would not
        bool unreachable = false;  // no answer within the call bound, or gone from the bus
        QVariant value;
    };
    struct Sent {
        std::optional<QDBusPendingCall> call;
        bool full = false;  // given the whole call bound, not cut by the word's end
    };

    MprisChannel(std::unique_ptr<mpris::NameBook> book, MprisBounds bounds);

    QString choose();
    Sent send(const QString& interface, const QString& member, const QVariantList& args,
              std::chrono::milliseconds longest);
    Sent send(const QString& interface, const QString& member, const QVariantList& args = {});
    Reply await(const Sent& sent);
    Reply callPlayer(const QString& interface, const QString& member,
                     const QVariantList& args = {});
    Reply readProperty(const QString& property);
    void fire(const QString& member);
    bool reachable() const;
    bool confirm(const std::function<bool(const QString&)>& shows, const QString& resend);

    void halt();
    void play();
    void pauseMusic();
    void resumeMusic();
    void togglePause();
    void stepVolume(double delta);

    std::unique_ptr<mpris::NameBook> book_;
    MprisBounds bounds_;
    std::optional<QDBusConnection> bus_;
    bool waitedForBus_ = false;
    bool inGame_ = false;
    bool wantPlaying_ = false;  // within a game: what the game wants the music to do
    QString held_;              // within a game: its player, by unique name, once chosen
    QString target_;            // where this word goes: empty when there is no player
    bool hung_ = false;         // the target missed a whole call bound in this word
    Clock::time_point startEnds_{};
    Clock::time_point wordEnds_{};
};

}  // namespace seatrush
