#pragma once

#include "core/seals/moment.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace tovik {

// The pop-up cards that show a celebration moment, one at a time, as the celebration
// center asks. The center sets the callbacks. Main thread only.
class MomentCards {
public:
    virtual ~MomentCards() = default;

    // Puts up a card for the moment; isShowing() tells whether it could be placed.
    virtual void show(const Moment& moment) = 0;
    virtual bool isShowing() const = 0;
    // Fully in place (past its entrance).
    virtual bool isUp() const = 0;
    virtual std::optional<Moment> moment() const = 0;
    virtual void dismiss(bool fast) = 0;
    // Whether a card could be placed now (a screen area to place it in).
    virtual bool canPlace() const = 0;

    std::function<void(const Moment&)> playSound;
    std::function<void(const Moment&)> onAction;
    std::function<void(const Moment&, bool fast)> onGone;
    std::function<std::optional<std::pair<QString, QString>>(const Moment&)> sealFact;
    std::function<std::optional<qint64>()> words;
};

// No cards in this build: nothing can be placed, so every moment keeps waiting in the
// stored queue (and a held seal shows as the status item's dot) until cards exist.
class NoMomentCards final : public MomentCards {
public:
    void show(const Moment&) override {}
    bool isShowing() const override { return false; }
    bool isUp() const override { return false; }
    std::optional<Moment> moment() const override { return std::nullopt; }
    void dismiss(bool) override {}
    bool canPlace() const override { return false; }
};

} // namespace tovik
