#include "app/product_data/report_problem_modal.h"

#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "core/account/account.h"
#include "core/error.h"
#include "core/concurrency/life.h"
#include "core/concurrency/main_thread.h"
#include "core/text/unicode_text.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QPointer>

namespace tovik {

using namespace Qt::StringLiterals;
using namespace tovik::design;
using namespace tovik::ui;

QString ReportTarget::id() const
{
    if (!dictation)
        return u"feedback"_s;
    return u"dictation-"_s + QString::number(dictation->id.value_or(-1));
}

ReportTexts ReportTexts::of(const ReportTarget& target)
{
    if (target.dictation)
        return {u"Report a problem"_s,
                u"What you said and what Tovik wrote go with it, so Tamsel can see what happened. Never the audio."_s,
                u"What did you expect instead?"_s, u"Thanks. Tamsel will look into it"_s};
    return {u"Send feedback"_s, u"What's great, what's broken, what's missing. Tamsel reads every message."_s,
            u"Tell us anything"_s, u"Thanks for the feedback"_s};
}

ReportProblemModel::ReportProblemModel(ReportTarget target, FeedbackSender sender)
    : target(std::move(target))
    , m_sender(std::move(sender))
{
}

bool ReportProblemModel::canSend() const
{
    return !busy && !unicode::trimmedWhiteSpace(message).isEmpty();
}

void ReportProblemModel::send(const DismissModalAction& dismiss, const ShowToastAction& toast)
{
    if (busy)
        return;
    const QString text = unicode::trimmedWhiteSpace(message);
    if (text.isEmpty())
        return;
    busy = true;
    error.reset();
    if (onChange)
        onChange();
    const ToastMessage thanks{ReportTexts::of(target).thanks, SVGIcon::check()};
    Task<void> sending;
    try {
        sending = m_sender(text, target.dictation);
    } catch (...) {
        sending = Task<void>::failed(std::current_exception());
    }
    // The model outlives a closed card: a send in flight runs to its end.
    sending.then([model = shared_from_this(), dismiss, toast, thanks](const Task<void>& done) {
        const bool failed = done.error() != nullptr;
        MainThread::post([model, dismiss, toast, thanks, failed] {
            if (failed) {
                model->error = failureText;
            } else {
                dismiss();
                toast(thanks);
            }
            model->busy = false;
            if (model->onChange)
                model->onChange();
        });
    });
}

ReportProblemModal::ReportProblemModal(ReportTarget target, FeedbackSender sender, std::optional<QString> preset)
    : model(std::make_shared<ReportProblemModel>(std::move(target), std::move(sender)))
{
    if (preset)
        model->message = *preset;
}

ReportProblemModal::ReportProblemModal(Account& account, ReportTarget target)
    : ReportProblemModal(std::move(target),
                         [weak = QPointer<Account>(&account)](const QString& text, const std::optional<DictationRecord>& record) {
                             if (!weak)
                                 return Task<void>::failed(std::make_exception_ptr(Error(QStringLiteral("No account"))));
                             return weak->sendFeedback(text, record);
                         })
{
}

namespace {

View messageBox(const std::shared_ptr<ReportProblemModel>& model, const ReportTexts& texts, bool snapshot,
                const std::function<void()>& redraw)
{
    View content;
    if (snapshot) {
        const bool empty = model->message.isEmpty();
        content = Text(empty ? texts.placeholder : model->message)
                      .foregroundStyle(empty ? Calm::text3() : Calm::text1())
                      .padding(EdgeInsets{12, 14, 12, 14});
    } else {
        const Binding<QString> text{[model] { return model->message; },
                                    [model, redraw](const QString& v) {
                                        model->message = v;
                                        redraw();
                                    }};
        const Binding<bool> focused{[model] { return model->focused; },
                                    [model, redraw](const bool& v) {
                                        if (model->focused == v)
                                            return;
                                        model->focused = v;
                                        redraw();
                                    }};
        TextFieldSpec spec{text, QString(), TextFieldKind::MultiLine, focused, Calm::text3()};
        const View editor = TextField(spec)
                                .foregroundStyle(Calm::text1())
                                .accessibilityLabel(texts.placeholder)
                                .padding(EdgeInsets{12, 9, 12, 9});
        // The placeholder lies over the editor and lets clicks through to it.
        const View placeholder = model->message.isEmpty()
            ? Text(texts.placeholder).foregroundStyle(Calm::text3()).padding(EdgeInsets{12, 14, 12, 14}).allowsHitTesting(false)
            : EmptyView();
        content = ZStack(Alignment::topLeading(), {editor, placeholder});
    }
    const bool f = model->focused;
    const Shape shape = Shape::roundedRect(12);
    return content.font(Fonts::calmBody())
        .frame(FlexFrame{.maxWidth = kInfinity, .minHeight = 140, .maxHeight = 140, .alignment = Alignment::topLeading()})
        .background(shape.fill(Calm::field()))
        .overlay(shape.strokeBorder(f ? Calm::mint() : Calm::fieldEdge(), f ? 1.5 : 1))
        .animation(Calm::quick(), QVariant(f))
        .id(u"reportBox"_s);
}

} // namespace

View ReportProblemModal::body() const
{
    const auto m = model;
    return EnvironmentReader([m](const Environment& env) {
        const DismissModalAction dismiss = env.get(dismissModalKey());
        const ShowToastAction toast = env.get(showToastKey());
        return Lazy([m, dismiss, toast, snapshot = env.isSnapshot](const LayoutContext& ctx) {
            // Lives as long as the card is shown: later calls redraw it only while it does.
            struct Shown {};
            const StateSlot<Shown> shownCard(ctx);
            const std::function<void()> redraw = [shownCard] { shownCard.update([](Shown&) {}); };
            m->onChange = redraw;
            // The box takes the keyboard on the turn after the card first shows.
            if (shownCard.fresh() && !snapshot) {
                MainThread::post([m, shownCard] {
                    if (!shownCard.alive())
                        return;
                    m->focused = true;
                    shownCard.update([](Shown&) {});
                });
            }
            const ReportTexts texts = ReportTexts::of(m->target);
            components::PremiumModal card{texts.title, texts.intro, 560, std::nullopt, std::nullopt, true, std::nullopt, EmptyView()};
            card.primary = ModalAction{m->busy ? u"Sending"_s : u"Send"_s, std::nullopt, m->canSend(), false,
                                       [m, dismiss, toast] { m->send(dismiss, toast); }};
            card.content = VStack(HAlign::Leading, 8,
                                  {
                                      messageBox(m, texts, snapshot, redraw),
                                      m->error ? Text(*m->error).font(Fonts::calmCaption()).foregroundStyle(Calm::danger())
                                               : EmptyView(),
                                  });
            return card.body();
        });
    });
}

} // namespace tovik
