/*
 * Keeps the follow-up list in line with the chosen tab and the register. A new reading and a
 * change of tab both end in follow(), which filters the provider's full list again and hands the
 * result to the model. The tab number is shared state: setFilter() writes it and follow() reads
 * it.
 */
#include "followup_screen_state.h"

#include "providers/providers.h"

#include <QJSEngine>

FollowupScreenState::FollowupScreenState(QObject *parent, const ScreenCollaborators &with)
    : ScreenState(parent, with)
{
    QJSEngine::setObjectOwnership(&m_model, QJSEngine::CppOwnership);
    whenReady([this] {
        watchSource();
    });
}

void FollowupScreenState::watchSource()
{
    m_source.set(providers().confessorsProvider());
    follow();
}

QStringList FollowupScreenState::filterLabels()
{
    // A label's position is its filter number: "more than 60 days" stands at index 2, which is
    // Over60Days. The order here and the enum's must change together.
    return {QStringLiteral("الكل"), QStringLiteral("لم يعترف بعد"),
            QStringLiteral("أكثر من 60 يوم"), QStringLiteral("أكثر من 40 يوم")};
}

void FollowupScreenState::setFilter(int filter)
{
    // Numbers outside 0 to 3 are dropped here, so the cast to Filter in follow() gets a named
    // value.
    if (filter < FollowupListModel::All || filter > FollowupListModel::Over40Days ||
        filter == m_filter)
        return;
    // Stored before follow() runs, since the selection there reads m_filter.
    m_filter = filter;
    emit filterChanged();
    follow(true);
}

void FollowupScreenState::follow(bool anotherList)
{
    if (m_list.step(*m_source, [this, anotherList] {
            // The clock is read on each pass, so days away are counted up to this moment and not
            // to when the register was read.
            const auto entries = FollowupListModel::select(
                m_source->valueAs<QList<Confessor>>(), FollowupListModel::Filter(m_filter), now());
            if (anotherList)
                m_model.replaceItems(entries);
            else
                m_model.setItems(entries);
            return m_model.count();
        }))
        emit statusChanged();
}

QString FollowupScreenState::reminderMessage(const QString &fullName)
{
    return QStringLiteral("ابني/ابنتي الغالي/ة ") + fullName +
           QStringLiteral("\n\nافتقدتك كثيرًا حبيبي الغالي\n\n"
                          "أرجوك حاول تحجز الاعتراف في أقرب وقت\n\n"
                          "أتمنى تكون بخير وفي سلام دائم\n\n"
                          "صلِّ من أجلي ومن أجل الكنيسة\n\n"
                          "الرب يبارك حياتك دائمًا\n");
}

void FollowupScreenState::openWhatsApp(const QString &fullName, const QString &whatsapp)
{
    sendWhatsApp(whatsapp, WhatsAppLink::NumberStyle::Digits, reminderMessage(fullName),
                 QStringLiteral("لا يوجد رقم واتساب لهذا المعترف"));
}
