#pragma once

#include "app/command/command_controller.h"
#include "app/pipeline/app_notifications.h"
#include "app/pipeline/controller_fixture.h"
#include "core/keys/key_store.h"

#include <QVariantMap>

namespace tovik::test {

// Command mode is allowed with the user's own OpenAI key; its model is the fixture's
// scripted one.
struct CommandFixture : ControllerFixture {
    EnvGuard key{"OPENAI_API_KEY", QByteArrayLiteral("sk-test-0123456789abcdef")};
    QList<QVariantMap> saved; // the info of every "tovikCommandSaved"
    QMetaObject::Connection savedWatch;

    CommandFixture()
        : ControllerFixture([](ControllerFixture& f) {
              Providers::registerSTT(QStringLiteral("openai/gpt-transcribe"), QStringLiteral("Scripted"),
                                     [script = f.engine] { return scriptedEngine(script); });
          })
    {
        savedWatch = QObject::connect(&AppNotifications::shared(), &AppNotifications::postedWithInfo, &AppNotifications::shared(),
                                      [this](const QString& name, const QVariantMap& info) {
                                          if (name == AppNotifications::commandSaved)
                                              saved.append(info);
                                      });
    }
    ~CommandFixture() { QObject::disconnect(savedWatch); }


    void control(bool down)
    {
        keyboard.setModifiers(down ? platform::KeyModifiers(platform::KeyModifier::Control) : platform::KeyModifiers());
        keySource.send({platform::KeyEventKind::FlagsChanged, 37, platform::KeySyms::ControlL, keyboard.modifiers(), false,
                        false, clock.uptime()});
        settle();
    }

    // Holds Control and the key, says the instruction, lets go; returns once the run ended.
    bool say(const QString& instruction, bool silent = false)
    {
        engine->text = instruction;
        control(true);
        press(true);
        advance(0.3);
        control(false);
        speak(silent ? std::vector<float>(32000, 0.0f) : speechLike());
        press(false);
        advance(0.05);
        return until([&] { return !command().inFlight() && !controller->session(); }, 30);
    }
};

} // namespace tovik::test
