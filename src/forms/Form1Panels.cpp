// The roll call, vote and agenda panels: their buttons bind the counters to
// the thresholds and decisions, which go into the meeting record.

#include "forms/Form1.h"

#include "procedure/RollCall.h"
#include "widgets/PlusMinus.h"
#include "widgets/TextBox.h"

#include <QLabel>
#include <QPushButton>

namespace quorix {

namespace {

procedure::Count countOf(const PlusMinus *counter)
{
    return {counter->notSet, counter->value()};
}

} // namespace

void Form1::connectPanels()
{
    connect(Command6, &QPushButton::clicked, this, &Form1::rollCallConfirmed);
    connect(Command9, &QPushButton::clicked, this, &Form1::rollCallCleared);
    connect(Command11, &QPushButton::clicked, this, [this] { voteDecided(procedure::Majority::Half); });
    connect(Command12, &QPushButton::clicked, this, [this] { voteDecided(procedure::Majority::TwoThirds); });
    connect(Command10, &QPushButton::clicked, this, &Form1::voteCleared);
    connect(Command13, &QPushButton::clicked, this, [this] { agendaDecided(procedure::Majority::Half); });
    connect(Command14, &QPushButton::clicked, this, [this] { agendaDecided(procedure::Majority::TwoThirds); });
    connect(Command15, &QPushButton::clicked, this, &Form1::agendaCleared);
}

void Form1::rollCallConfirmed()
{
    // The absent count only decides whether the roll call was taken at all.
    if (!procedure::rollCallProceeds(PlusMinus1->notSet, PlusMinus2->notSet))
        return;
    const QString text = procedure::thresholdsText(procedure::thresholds(PlusMinus1->value()));
    Label15->setText(TextBox::toWidgetText(text));
}

void Form1::rollCallCleared()
{
    PlusMinus1->reset();
    PlusMinus2->reset();
    Label15->setText(QString());
}

void Form1::voteDecided(procedure::Majority majority)
{
    // The abstentions are only shown; no decision reads them.
    if (const auto line = procedure::voteDecision(m_text6->text(), countOf(PlusMinus3), countOf(PlusMinus4), majority))
        appendToRecord(*line);
}

void Form1::voteCleared()
{
    PlusMinus3->reset();
    PlusMinus4->reset();
}

void Form1::agendaDecided(procedure::Majority majority)
{
    if (const auto line = procedure::agendaDecision(
            m_text7->text(), m_text8->text(), countOf(PlusMinus6), countOf(PlusMinus7), majority))
        appendToRecord(*line);
}

void Form1::agendaCleared()
{
    // As the vote panel's reset does: the counters empty, the topics stay.
    PlusMinus6->reset();
    PlusMinus7->reset();
}

} // namespace quorix
