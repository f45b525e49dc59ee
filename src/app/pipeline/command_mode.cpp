#include "app/pipeline/command_mode.h"

namespace tovik {

namespace {

// Command mode left out: the chord says it cannot run and nothing else happens.
class NoCommandMode final : public CommandMode {
public:
    bool mayRun() const override { return false; }
    PillNote::Note whyNot() const override
    {
        return PillNote::Note{QStringLiteral("Command Mode isn't available"), QString(), std::nullopt};
    }
    void begin(const SessionPtr&) override {}
    void released(const SessionPtr&) override {}
    MainTask process(SessionPtr, QByteArray, double) override { co_return; }
    bool escape() override { return false; }
    void cancelled(const SessionPtr&, bool) override {}
    void dictationBegan() override {}
    void otherKey() override {}
    bool holdsEscape() const override { return false; }
    const SessionPtr& inFlight() const override { return m_none; }
    void offerToRun(HeldCommand&, bool, const Inserter::Target&) override {}
    void runHeldCommand() override {}
    void dropHeldCommand() override {}
    void showNote(const QString&, const QString&) override {}

private:
    SessionPtr m_none;
};

} // namespace

std::unique_ptr<CommandMode> CommandMode::none()
{
    return std::make_unique<NoCommandMode>();
}

} // namespace tovik
