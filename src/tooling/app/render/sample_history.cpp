#include "app/render/sample_history.h"

#include "core/store/dictation_store.h"

#include <QDateTime>
#include <QString>

namespace tovik::render {

namespace {

struct SampleLine {
    const char16_t* text;
    const char16_t* appName;
    const char16_t* bundleID;
};

// clang-format off
const SampleLine kLines[] = {
    {u"Can we push the review to Thursday afternoon? Tuesday is packed on my side.", u"Slack", u"com.tinyspeck.slackmacgap"},
    {u"Thanks for sending the deck. I'll go through it tonight and send notes before lunch.", u"Mail", u"com.apple.mail"},
    {u"Mañana te mando el resumen con los números de la semana.", u"WhatsApp", u"net.whatsapp.WhatsApp"},
    {u"Ideas for the launch: a short video, a launch post, and a note to friends first.", u"Notes", u"com.apple.Notes"},
    {u"Sounds good, see you at seven.", u"Messages", u"com.apple.MobileSMS"},
    {u"Let's keep the first version simple and ship it, then listen to what people actually use.", u"Notion", u"notion.id"},
    {u"Quick update: the new build is ready, and the sign-in flow feels much faster now.", u"Slack", u"com.tinyspeck.slackmacgap"},
    {u"¿Puedes revisar el documento antes del viernes? Gracias.", u"Mail", u"com.apple.mail"},
    {u"Grocery list: coffee beans, oat milk, lemons, and something for dinner on Sunday.", u"Reminders", u"com.apple.reminders"},
    {u"I think the second option reads better. It's shorter and says the same thing.", u"Google Chrome", u"com.google.Chrome"},
};
// clang-format on

} // namespace

std::shared_ptr<DictationStore> sampleStore()
{
    std::shared_ptr<DictationStore> store;
    try {
        store = std::make_shared<DictationStore>();
    } catch (...) {
        return nullptr;
    }
    int k = 0;
    for (int day = 0; day < 7; ++day) {
        const int count = day == 0 ? 6 : 9 - day % 3;
        for (int j = 0; j < count; ++j) {
            ++k;
            const SampleLine& line = kLines[(k - 1) % 10];
            const QString text = QString::fromUtf16(line.text);
            const qint64 minutes = 30 + 1440 * day + 95 * j + (37 * k) % 50;
            // Durations follow the text's length in characters, not bytes.
            DictationRecord record(QDateTime::currentDateTimeUtc().addSecs(-minutes * 60), text.size() / 14.0, true);
            record.appName = QString::fromUtf16(line.appName);
            record.appBundleID = QString::fromUtf16(line.bundleID);
            record.rawText = text;
            record.cleanedText = text;
            record.insertedText = text;
            try {
                store->insert(record);
            } catch (...) {
                // A failed insert is skipped; the walk goes on.
            }
        }
    }
    return store;
}

} // namespace tovik::render
