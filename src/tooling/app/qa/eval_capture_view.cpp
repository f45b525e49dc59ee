#include "app/qa/eval_capture_view.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "app/qa/eval_capture_model.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

constexpr double width = 560;
constexpr double margin = 20;

Font headline() { return Fonts::ui(15, FontWeight::Semibold); }
Font caption() { return Fonts::ui(12, FontWeight::Regular); }
Font captionBold() { return Fonts::ui(12, FontWeight::Semibold); }

View header(const EvalCaptureModel& model)
{
    const EvalPrompt& prompt = model.prompt();
    std::vector<View> row{
        Text(QStringLiteral("Clip %1 of %2").arg(model.index() + 1).arg(model.prompts().size())).font(headline()).foregroundStyle(Calm::text1()),
        Text(prompt.category)
            .font(captionBold())
            .foregroundStyle(Calm::text1())
            .padding(EdgeInsets{2, 7, 2, 7})
            .background(Shape::capsule().fill(Calm::mint().opacity(0.15))),
    };
    if (model.recordedIDs().contains(prompt.id))
        row.push_back(HStack(VAlign::Center, 4,
                             {
                                 CalmIcon(SVGIcon::check(), 12, 2).foregroundStyle(Calm::mintBright()),
                                 Text(QStringLiteral("recorded")).font(caption()).foregroundStyle(Calm::mintBright()),
                             }));
    row.push_back(Spacer());
    row.push_back(Text(QStringLiteral("%1 recorded").arg(model.recordedIDs().size())).font(caption()).foregroundStyle(Calm::text2()));
    return HStack(VAlign::Center, 8, std::move(row));
}

View promptCard(const EvalPrompt& prompt)
{
    return Text(prompt.line)
        .font(Fonts::ui(20, FontWeight::Regular))
        .foregroundStyle(Calm::text1())
        .fixedSize(false, true)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .padding(14)
        .background(Shape::roundedRect(10).fill(Calm::text1().opacity(0.05)))
        .accessibilityIdentifier(QStringLiteral("evalPrompt"));
}

View editor(const QString& title, double height, const QString& text, std::function<void(const QString&)> set)
{
    return VStack(HAlign::Leading, 6,
                  {
                      Text(title).font(captionBold()).foregroundStyle(Calm::text1()),
                      TextField({.text = Binding<QString>{[text] { return text; }, std::move(set)},
                                 .placeholder = {},
                                 .kind = TextFieldKind::MultiLine})
                          .font(Fonts::calmBody())
                          .foregroundStyle(Calm::text1())
                          .padding(6)
                          .frame({.maxWidth = kInfinity, .minHeight = height, .maxHeight = height})
                          .overlay(Shape::roundedRect(6).strokeBorder(Calm::text2().opacity(0.3), 1))
                          .accessibilityLabel(title),
                  });
}

QString heardLine(const CapturedDictation& captured)
{
    if (captured.transcript)
        return QStringLiteral("Heard (") + captured.transcript->provider + QStringLiteral("): ") + captured.transcript->text;
    return QStringLiteral("Heard (no transcript): ") + captured.error.value_or(QStringLiteral("—"));
}

View capturedRows(EvalCaptureModel& model)
{
    EvalCaptureModel* m = &model;
    std::vector<View> rows{
        Text(heardLine(*model.captured())).font(Fonts::ui(14, FontWeight::Regular)).foregroundStyle(Calm::text2()).fixedSize(false, true),
        editor(QStringLiteral("What you meant to write"), 70, model.intended(), [m](const QString& t) { m->setIntended(t); }),
    };
    if (!model.prompt().freeForm())
        rows.push_back(editor(QStringLiteral("What you actually said, word for word (edit if you went off-script)"), 50,
                              model.spoken(), [m](const QString& t) { m->setSpoken(t); }));
    rows.push_back(HStack(VAlign::Center, 8,
                          {
                              CalmButton({.title = QStringLiteral("Redo"),
                                          .style = CalmButtonStyle::Secondary,
                                          .compact = true,
                                          .action = [m] { m->discard(); }}),
                              Spacer(),
                              // The window's default action; a text editor with the focus keeps
                              // Return for its line breaks.
                              CalmButton({.title = QStringLiteral("Save & Next"),
                                          .style = CalmButtonStyle::Primary,
                                          .compact = true,
                                          .action = [m] { m->save(); }})
                                  .keyboardShortcut({Qt::Key_Return}, [m] { m->save(); })
                                  .keyboardShortcut({Qt::Key_Enter}, [m] { m->save(); }),
                          }));
    return VStack(HAlign::Leading, 10, std::move(rows));
}

View waitingRows(EvalCaptureModel& model)
{
    EvalCaptureModel* m = &model;
    // The user's own trigger key, named as this desktop names it.
    const QString hold = QStringLiteral("Hold ") + LinuxReading::of(displayName(TovikSettings::triggerKey()));
    const QString hint = model.prompt().freeForm()
                             ? hold + QStringLiteral(" and talk naturally. Then fix the text to what you meant.")
                             : hold + QStringLiteral(" and say the line naturally (skip the [brackets]).");
    return VStack(HAlign::Leading, 10,
                  {
                      HStack(VAlign::Center, 8,
                             {
                                 CalmIcon(SVGIcon::mic(), 14, 1.5).foregroundStyle(Calm::text2()),
                                 Text(hint).font(Fonts::calmBody()).foregroundStyle(Calm::text2()).fixedSize(false, true),
                             }),
                      HStack(VAlign::Center, 8,
                             {
                                 CalmButton({.title = QStringLiteral("Previous"),
                                             .style = CalmButtonStyle::Secondary,
                                             .compact = true,
                                             .action = [m] { m->previous(); }}),
                                 Spacer(),
                                 CalmButton({.title = QStringLiteral("Skip"),
                                             .style = CalmButtonStyle::Secondary,
                                             .compact = true,
                                             .action = [m] { m->next(); }}),
                             }),
                  });
}

} // namespace

View EvalCaptureView(EvalCaptureModel& model)
{
    std::vector<View> rows{header(model), promptCard(model.prompt())};
    rows.push_back(model.captured() ? capturedRows(model) : waitingRows(model));
    if (model.savedMessage())
        rows.push_back(Text(*model.savedMessage()).font(caption()).foregroundStyle(Calm::text2()));
    rows.push_back(Text(QStringLiteral("While this window is open, dictations are captured here and not typed into other apps."))
                       .font(Fonts::ui(11, FontWeight::Regular))
                       .foregroundStyle(Calm::text3())
                       .fixedSize(false, true));
    return VStack(HAlign::Leading, 16, std::move(rows))
        .padding(margin)
        .frame(width, std::nullopt)
        .background(ColorView(Calm::window()));
}

} // namespace tovik
