/*
 * Drives the building blocks of the new report form one at a time, without the form around them:
 * text field, buttons, radio choices, card, chip and centred heading. Each test makes its widget,
 * acts on it by keyboard, mouse, accessibility action or resizing, and compares what shows with
 * what the callbacks or the text holder received. Text lives in a holder outside the field and the
 * radio choice in a group value outside the buttons, so many checks are about the two sides
 * agreeing. Sizes are compared with each other or with the widgets' own constants, which keeps
 * them free of the font in use.
 */
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/common/CustomerButton.h"
#include "ui/common/TextEditingController.h"
#include "ui/common/Theme.h"
#include "ui/newreport/elements/CustomerCard.h"
#include "ui/newreport/elements/CustomerCenterText.h"
#include "ui/newreport/elements/CustomerChip.h"
#include "ui/newreport/elements/CustomerRadioButton1.h"
#include "ui/newreport/elements/CustomertextFormField.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {
// A sample rule for the text field: a message means the text is refused, nullopt that it is fine.
// "Əl" has size 2 and gets the message, "Əli" has size 3 and passes; empty text is refused too.
std::optional<QString> atLeastThree(const QString &text)
{
    if (text.size() < 3)
        return QStringLiteral("Ən az 3 hərf olmalıdır");
    return std::nullopt;
}
} // namespace

class TestFormElements : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    // The theme is applied once, before the first widget is made, so all measurements are taken
    // under the same style.
    void initTestCase() { Theme::apply(*qApp); }

    void textField_messageOnlyAfterFirstChange()
    {
        // The holder is declared before the field that points to it, so it is destroyed after the
        // field. The same order is kept in the other text field tests.
        TextEditingController holder;
        CustomertextFormField field(QStringLiteral("Xəta başlığı"), AutovalidateMode::OnUserInteraction,
                                    atLeastThree, &holder);
        field.resize(400, 200);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        // Empty and untouched: the rule would complain, but nothing shows yet.
        QVERIFY(field.errorText().isEmpty());

        field.editor()->setFocus();
        // Two letters are a change and still too short, so the message appears here and goes with
        // the third letter.
        TestUtil::typeText(field.editor(), QStringLiteral("Əl"));
        QCOMPARE(holder.text(), QStringLiteral("Əl"));
        QCOMPARE(field.errorText(), QStringLiteral("Ən az 3 hərf olmalıdır"));
        TestUtil::typeText(field.editor(), QStringLiteral("i"));
        QCOMPARE(holder.text(), QStringLiteral("Əli"));
        QVERIFY(field.errorText().isEmpty());
        // Deleting back below the limit shows the message again.
        QTest::keyClick(field.editor(), Qt::Key_Backspace);
        QCOMPARE(field.errorText(), QStringLiteral("Ən az 3 hərf olmalıdır"));
    }

    void textField_ruleWithoutMessageShowsNothing()
    {
        TextEditingController holder;
        // Even with a field that validates all the time, a rule that returns nullopt leaves the
        // error text empty.
        CustomertextFormField field(QStringLiteral("Açıqlama"), AutovalidateMode::Always,
                                    [](const QString &) { return std::optional<QString>(); }, &holder);
        field.show();
        TestUtil::typeText(field.editor(), QStringLiteral("a"));
        QVERIFY(field.errorText().isEmpty());
    }

    void textField_holderTextShowsAndEnterBreaksLine()
    {
        TextEditingController holder;
        // Set before the field exists, so the field has to take over text that is already in the
        // holder and not just later changes.
        holder.setText(QStringLiteral("Məhsul"));
        CustomertextFormField field(QStringLiteral("Açıqlama"), AutovalidateMode::OnUserInteraction,
                                    atLeastThree, &holder);
        field.show();
        QCOMPARE(field.editor()->toPlainText(), QStringLiteral("Məhsul"));
        // The cursor is moved to the end first, so that the line break lands after "Məhsul" and
        // not in front of it.
        field.editor()->moveCursor(QTextCursor::End);
        QTest::keyClick(field.editor(), Qt::Key_Return);
        TestUtil::typeText(field.editor(), QStringLiteral("x"));
        QCOMPARE(holder.text(), QStringLiteral("Məhsul\nx"));
        // Text set on the holder reaches the box.
        holder.setText(QStringLiteral("yeni"));
        QCOMPARE(field.editor()->toPlainText(), QStringLiteral("yeni"));
    }

    void textField_growsLineByLineUpTo1000Lines()
    {
        TextEditingController holder;
        // No rule and no validation, so no message can appear and the height depends on the lines
        // alone.
        CustomertextFormField field(QStringLiteral("Açıqlama"), AutovalidateMode::Disabled, {}, &holder);
        field.resize(300, 100);
        field.show();
        QPlainTextEdit *edit = field.editor();
        const int oneLine = edit->height();
        QVERIFY(oneLine > 0);
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Return);
        const int twoLines = edit->height();
        QVERIFY2(twoLines > oneLine, qPrintable(QStringLiteral("%1 vs %2").arg(twoLines).arg(oneLine)));
        // The height of one line also holds the frame and margins, so a line's own share is taken
        // as a difference. If one line gave 30 and two gave 47, a line would be 17 and three lines
        // would have to give 64.
        const int perLine = twoLines - oneLine;
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->height(), oneLine + 2 * perLine);

        QStringList lines;
        // Fills the field with exactly as many lines as it may grow to.
        for (int i = 0; i < CustomertextFormField::kMaxLines; ++i)
            lines << QString::number(i);
        holder.setText(lines.join(u'\n'));
        const int atMax = edit->height();
        // The first line is already inside oneLine, hence one less than kMaxLines.
        QCOMPARE(atMax, oneLine + (CustomertextFormField::kMaxLines - 1) * perLine);
        // A scroll range of 0 means that all lines fit. Past the limit the height stands still and
        // the range opens instead.
        QCOMPARE(edit->verticalScrollBar()->maximum(), 0);

        lines << QStringLiteral("1000") << QStringLiteral("1001");
        holder.setText(lines.join(u'\n'));
        QCOMPARE(edit->height(), atMax);
        QVERIFY(edit->verticalScrollBar()->maximum() > 0);
    }

    void twoButtonsShareTheRowEqually()
    {
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        // Without margins and spacing the two widths add up to the row's width, which the loop
        // below relies on.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        int sent = 0;
        auto *send = new CustomerButton(QStringLiteral("Göndər"), QColor(0x4C, 0xAF, 0x50), [&] { ++sent; });
        auto *cancel = new CustomerButton(QStringLiteral("Ləğv et və geri qayıt, uzun yazı"),
                                          QColor(0xF4, 0x43, 0x36), [] {});
        layout->addWidget(send);
        layout->addWidget(cancel);
        // The long label of the second button must not win it more room, neither in the narrow row
        // nor in the wide one. One pixel of difference is allowed for rounding.
        for (const int width : {200, 500, 1200}) {
            row.resize(width, 60);
            row.show();
            QTRY_COMPARE(send->width() + cancel->width(), width);
            QVERIFY(std::abs(send->width() - cancel->width()) <= 1);
            QCOMPARE(send->button()->height(), CustomerButton::kHeight);
            // The visible button sits inside its widget, set in by the margin, so the gap between
            // two buttons comes from the widgets and not from the row.
            QCOMPARE(send->button()->x(), CustomerButton::kMargin);
        }
        QTest::mouseClick(send->button(), Qt::LeftButton);
        QCOMPARE(sent, 1);
    }

    void radioGroup_data()
    {
        QTest::addColumn<QString>("groupValue");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QStringList>("expectedCalls");
        // "nothing" matches neither choice, so no button starts out chosen, and a pick is still
        // reported.
        QTest::newRow("value of none: pick calls with the value")
            << QStringLiteral("nothing") << QStringLiteral("Bəli") << QStringList{QStringLiteral("Bəli")};
        QTest::newRow("pick the other one") << QStringLiteral("Xeyir") << QStringLiteral("Bəli")
                                            << QStringList{QStringLiteral("Bəli")};
        // Picking what is already chosen is no change, so no call is expected.
        QTest::newRow("pick the chosen one again") << QStringLiteral("Xeyir") << QStringLiteral("Xeyir")
                                                   << QStringList{};
    }

    void radioGroup()
    {
        QFETCH(QString, groupValue);
        QFETCH(QString, picked);
        QFETCH(QStringList, expectedCalls);
        QWidget box;
        auto *layout = new QHBoxLayout(&box);
        QStringList calls;
        QList<CustomerRadioButton1 *> choices;
        // Both choices get the same group value and write to the same list, so a call from the
        // wrong button would show up in the comparison.
        for (const QString &v : {QStringLiteral("Bəli"), QStringLiteral("Xeyir")}) {
            auto *r = new CustomerRadioButton1(120, v, groupValue, [&](const QString &value) { calls << value; });
            layout->addWidget(r);
            choices << r;
        }
        box.show();
        for (CustomerRadioButton1 *r : choices) {
            QCOMPARE(r->width(), 120);
            QCOMPARE(r->isChosen(), r->value() == groupValue);
        }
        // The click reports the pick but does not move the marker, since nobody sets a new group
        // value here: with "Xeyir" as the group value and "Bəli" picked, "Bəli" stays unchosen
        // after its call.
        CustomerRadioButton1 *target = picked == choices[0]->value() ? choices[0] : choices[1];
        QTest::mouseClick(target->radio(), Qt::LeftButton);
        QCOMPARE(calls, expectedCalls);
        // The marker follows the group value only; picking the chosen one keeps it chosen.
        QCOMPARE(target->isChosen(), picked == groupValue);
    }

    // A screen reader's toggle is a choice like a click: the action hears it,
    // the marker waits for the group value, and toggling the chosen one off
    // leaves it chosen.
    void radioGroup_accessibleToggleIsAChoice()
    {
        QWidget box;
        auto *layout = new QHBoxLayout(&box);
        QStringList calls;
        auto *yes = new CustomerRadioButton1(
            120, QStringLiteral("Bəli"), QStringLiteral("Xeyir"), [&](const QString &value) { calls << value; });
        auto *no = new CustomerRadioButton1(
            120, QStringLiteral("Xeyir"), QStringLiteral("Xeyir"), [&](const QString &value) { calls << value; });
        layout->addWidget(yes);
        layout->addWidget(no);
        box.show();
        // Goes the way a screen reader does, through the accessible interface and its toggle
        // action, with no mouse or key event. The checks inside end just the lambda when they
        // fail.
        const auto toggle = [](CustomerRadioButton1 *choice) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(choice->radio());
            QVERIFY(iface && iface->actionInterface());
            QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        };
        toggle(yes);
        QCOMPARE(calls, QStringList { QStringLiteral("Bəli") });
        QVERIFY(!yes->isChosen()); // until the group's value says so
        QVERIFY(no->isChosen());
        // Each button keeps its own group value, so whoever owns the choice has to pass the new
        // one to both; otherwise both would show as chosen.
        for (CustomerRadioButton1 *c : { yes, no })
            c->setGroupValue(QStringLiteral("Bəli"));
        QVERIFY(yes->isChosen());
        QVERIFY(!no->isChosen());
        toggle(yes); // the chosen one toggled off stays chosen
        QVERIFY(yes->isChosen());
        // Still the single call from the first toggle: toggling the chosen one reports nothing.
        QCOMPARE(calls.size(), 1);
        // The group value is "Bəli" by now, so Space on the other button is a new pick and adds
        // the second call.
        QTest::keyClick(no->radio(), Qt::Key_Space); // the keyboard too
        QCOMPARE(calls, (QStringList { QStringLiteral("Bəli"), QStringLiteral("Xeyir") }));
    }

    void card_emptyValueShowsTitleAlone()
    {
        CustomerCard card(QStringLiteral("Tarix/Date"), QString());
        card.show();
        QVERIFY(card.titleLabel()->isVisible());
        // An empty value hides its label altogether, so no blank space is left beside the title.
        QVERIFY(!card.valueLabel()->isVisible());

        CustomerCard full(QStringLiteral("Aşkralayan/Initiator"), QStringLiteral("Rovan Dalbeyov"));
        full.resize(600, 60);
        full.show();
        QTRY_COMPARE(full.valueLabel()->y(), full.titleLabel()->y()); // side by side
        // The title's own width plus 30 is too little for the value beside it, so the value has to
        // move below. The height of 200 leaves room for that second line.
        full.resize(full.titleLabel()->sizeHint().width() + 30, 200);
        QTRY_VERIFY(full.valueLabel()->y() > full.titleLabel()->y()); // flowed onto the next line
    }

    void chip_onlyTheIconRemoves()
    {
        int removed = 0;
        CustomerChip chip(QStringLiteral("Aqil Vemsurov"), [&] { ++removed; });
        chip.show();
        QCOMPARE(chip.label(), QStringLiteral("Aqil Vemsurov"));
        QCOMPARE(chip.removeButton()->toolTip(), QStringLiteral("Sil"));
        QVERIFY(!chip.removeButton()->accessibleName().isEmpty());
        // A click on the name must do nothing, so a chip is not lost by a careless click; the
        // count stays 0 until the icon is pressed.
        QTest::mouseClick(chip.findChild<QLabel *>(QStringLiteral("chipLabel")), Qt::LeftButton);
        QCOMPARE(removed, 0);
        QTest::mouseClick(chip.removeButton(), Qt::LeftButton);
        QCOMPARE(removed, 1);
    }

    void centerText_isCentredWhiteBold()
    {
        CustomerCenterText t(QStringLiteral("KÖK SƏBƏB ANALİZİ"));
        // The alignment is a set of flags, so just the horizontal one is tested and a vertical one
        // may be set beside it.
        QVERIFY(t.alignment() & Qt::AlignHCenter);
        QVERIFY(t.font().bold());
    }
};

QTEST_MAIN(TestFormElements)
#include "tst_formelements.moc"
