/*
 * Drives the template list window TfDocs on a real database, as a user would, and checks what
 * reaches the stored rows. It covers creating and changing templates, refused and discarded edits,
 * fewer pages than fields and orientation. It also covers page background pictures and scanning,
 * choosing a template, and the window's texts, layout and painting. DocsWindow shows a main
 * window, and Open builds the data module and the list. Show runs the list modally with a callback
 * posted to its event loop, WithPanel presses a button that opens the edit panel and runs code
 * inside that dialog, and Session wraps both and closes with the choose button. Each callback must
 * close the window it was given; one left open is reported and closed, so no test hangs.
 */
#include "DBEditors.h"
#include "DBGrid.h"
#include "DBSpinEdit.h"
#include "DataFixture.h"
#include "Docs.h"
#include "Labels.h"
#include "PageBackground.h"
#include "PageImages.h"
#include "SpeedForm.h"
#include "WhenShown.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// The name a new template starts with; it is stored unchanged when the user types nothing.
const QString kNewName = QStringLiteral("Без Имени - ");

// Key presses carrying each character, as a keyboard layout would send them.
void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        // Each character goes as its own press and release with no key code, only the text. The
        // widget therefore inserts it as typed input, Cyrillic letters included, rather than
        // reading it as a shortcut.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// A shown window becomes the active one once the window system has said so. (A transient window
// counts as active for QWindow as soon as its parent is, so that test is not enough.)
bool WaitActive(QWidget* window) {
    // Polls for up to 2 s for the application to report this window as active, and returns false
    // otherwise.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 2000);
}

// The template list on a real database, owned by a visible main window as at start-up.
class DocsWindow : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        main = std::make_unique<QMainWindow>();
        // A fixed, visible main window gives the list and its panel a parent to be centred on,
        // which the look tests measure.
        main->setGeometry(100, 80, 900, 640);
        main->show();
    }

    void TearDown() override {
        // The list goes before the main window it was made with. Posted deferred deletions then
        // run, so no object deleted later outlives the test.
        docs.reset();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Open() {
        OpenModule();
        // Built only after OpenModule, on the data module that OpenModule prepared.
        docs = std::make_unique<TfDocs>(frame, *data, windows, main.get());
        windows.fDocs = docs.get();
    }

    // Shows the window modally (as F2 does) and runs `inside` while it is shown. The window must
    // be closed by `inside`; one still open is a failure and is closed.
    int Show(const std::function<void()>& inside) {
        bool ran = false;
        // The single-shot timer fires only once ShowModal's event loop runs, so inside works on
        // the shown window. With docs as its context, the call is dropped if the window is gone.
        QTimer::singleShot(0, docs.get(), [&] {
            ran = true;
            EXPECT_TRUE(docs->isVisible());
            EXPECT_TRUE(WaitActive(docs.get()));
            inside();
            if (docs->isVisible()) {
                ADD_FAILURE() << "the template list is still open";
                // Closing with result 0 lets ShowModal return instead of the test waiting for
                // ever.
                docs->done(0);
            }
        });
        const int result = docs->ShowModal();
        // The callback must have run, and the window must be hidden again once ShowModal returns.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(docs->isVisible());
        return result;
    }

    // Presses `button` of the window, which opens the panel, and runs `inside` with the panel's
    // dialog. The dialog must be closed by `inside`.
    void WithPanel(QPushButton* button, const std::function<void(QDialog&)>& inside) {
        bool ran = false;
        // Posted before the click: the click opens the panel's modal loop, which runs this
        // callback while the dialog is up. The click returns only after the dialog closes.
        QTimer::singleShot(0, docs.get(), [&] {
            ran = true;
            // A QPointer, because inside may close and delete the dialog.
            QPointer<QDialog> dialog = docs->fEdit->DialogWindow();
            if (!dialog || !dialog->isVisible()) {
                ADD_FAILURE() << "the panel is not shown";
                return;
            }
            EXPECT_TRUE(WaitActive(dialog));
            inside(*dialog);
            if (dialog && dialog->isVisible()) {
                ADD_FAILURE() << "the panel is still open";
                // Cancel as the modal result closes the panel so that the click can return.
                docs->fEdit->SetModalResult(mrCancel);
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(ran);
    }

    // The whole session of the user: open the list, work in it, close it with the choose button.
    void Session(const std::function<void()>& work) {
        const int result = Show([&] {
            work();
            // Button3 chooses the current template and closes the list, which makes ShowModal
            // return 1.
            QTest::mouseClick(docs->Button3, Qt::LeftButton);
        });
        EXPECT_EQ(result, 1);
    }

    QStringList StoredNames() {
        QStringList names;
        QSqlQuery q(sql.Database());
        // Ordered by Id, so the names come in the order the rows were stored.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT Name FROM Document ORDER BY Id")));
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    std::unique_ptr<QMainWindow> main;
    TemplateWindows windows;
    std::unique_ptr<TfDocs> docs;
};

// --- creating a template

TEST_F(DocsWindow, NewTemplateWithoutTypingIsStoredNamedWithOnePage) {
    // An existing landscape template of two pages, so the new row is the second one and gets Id 2.
    AddTemplate(QStringLiteral("Счет"), 2, 1);
    Open();
    Session([&] {
        WithPanel(docs->Button1, [&](QDialog&) {
            EXPECT_EQ(data->Document.State(), TDataSetState::dsInsert);
            EXPECT_EQ(docs->DBEdit1->text(), kNewName);
            EXPECT_EQ(docs->DBEdit1->maxLength(), 100);
            EXPECT_EQ(docs->DBSpinEdit1->text(), QStringLiteral("1"));
            EXPECT_EQ(docs->cmbOrient->currentIndex(), 0);
            EXPECT_EQ(docs->cmbOrient->currentText(), QStringLiteral("Портрет"));
            // The list shows the row being made; its orientation name is empty meanwhile.
            EXPECT_EQ(docs->DBGrid1->RowCount(), 2);
            EXPECT_EQ(docs->DBGrid1->Indicator(1), TRowIndicator::Insert);
            EXPECT_EQ(docs->DBText2->Caption(), QString());
            EXPECT_TRUE(docs->DBEdit1->hasFocus());
            // New templates are placed in exact millimetres.
            EXPECT_TRUE(docs->ExactMmBox->isChecked());
            EXPECT_TRUE(docs->ExactMmBox->isEnabled());
            // BitBtn2 is OK: it stores the row and closes the panel.
            QTest::mouseClick(docs->BitBtn2, Qt::LeftButton);
        });
        EXPECT_EQ(data->Document.State(), TDataSetState::dsBrowse);
        // The stored row got its Id and stays current; the list shows its data.
        EXPECT_EQ(data->DocumentName.AsString(), kNewName);
        EXPECT_FALSE(data->DocumentId.IsNull());
        EXPECT_EQ(docs->DBText1->Caption(), QStringLiteral("1"));
        EXPECT_EQ(docs->DBText2->Caption(), QStringLiteral("Портрет"));
    });
    EXPECT_EQ(StoredNames(), QStringList({QStringLiteral("Счет"), kNewName}));
    // PageCount 1 comes from the panel's starting value.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PageCount FROM Document WHERE Id = 2")).toInt(), 1);
    // Not chosen: the column default.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Orientetion FROM Document WHERE Id = 2")).toInt(), 0);
    EXPECT_TRUE(services.boxes.isEmpty());
}

TEST_F(DocsWindow, NewTemplateTypedByTheUserIsStoredAsTyped) {
    Open();
    Session([&] {
        WithPanel(docs->Button1, [&](QDialog&) {
            docs->DBEdit1->selectAll();
            // The typed name replaces the whole selected default name.
            TypeText(docs->DBEdit1, QStringLiteral("Накладная & акт"));
            QTest::keyClick(docs->DBEdit1, Qt::Key_Tab);
            EXPECT_TRUE(docs->DBSpinEdit1->hasFocus());
            // Two steps up from 1 give 3 pages, and Down in the orientation box moves to
            // landscape, which is stored as 1.
            QTest::keyClick(docs->DBSpinEdit1, Qt::Key_Up);
            QTest::keyClick(docs->DBSpinEdit1, Qt::Key_Up);
            QTest::keyClick(docs->DBSpinEdit1, Qt::Key_Tab);
            EXPECT_TRUE(docs->cmbOrient->hasFocus());
            QTest::keyClick(docs->cmbOrient, Qt::Key_Down);
            EXPECT_EQ(docs->cmbOrient->currentText(), QStringLiteral("Ландшафт"));
            // Enter presses OK.
            QTest::keyClick(docs->cmbOrient, Qt::Key_Return);
        });
        // "&" is shown as it stands.
        EXPECT_EQ(docs->DBGrid1->CellText(0, 0), QStringLiteral("Накладная & акт"));
        EXPECT_EQ(docs->DBText1->Caption(), QStringLiteral("3"));
        EXPECT_EQ(docs->DBText2->Caption(), QStringLiteral("Ландшафт"));
    });
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name || '/' || PageCount || '/' || Orientetion "
                                    "FROM Document"))
                  .toString(),
              QStringLiteral("Накладная & акт/3/1"));
}

// A template stored before the choice keeps the classic scale until the user ticks the box;
// OK without a change writes nothing.
TEST_F(DocsWindow, ExactMillimetresAreChosenPerTemplate) {
    AddTemplate(QStringLiteral("Старый"), 1, 0);
    Open();
    // Each template's choice as Document_Id:ExactMm, joined by commas; empty when FwTemplate has
    // no row.
    auto stored = [&] {
        return Scalar(QStringLiteral("SELECT group_concat(Document_Id || ':' || ExactMm) FROM "
                                     "FwTemplate"))
            .toString();
    };
    Session([&] {
        WithPanel(docs->Button2, [&](QDialog&) {
            // The old template has no FwTemplate row yet, so the box starts unticked.
            EXPECT_FALSE(docs->ExactMmBox->isChecked());
            QTest::mouseClick(docs->BitBtn2, Qt::LeftButton);
        });
        // OK with no change writes no row at all.
        EXPECT_EQ(stored(), QString());
        WithPanel(docs->Button2, [&](QDialog&) {
            QTest::mouseClick(docs->ExactMmBox, Qt::LeftButton);
            QTest::mouseClick(docs->BitBtn2, Qt::LeftButton);
        });
        // Ticking the box and pressing OK stores the choice for template 1.
        EXPECT_EQ(stored(), QStringLiteral("1:1"));
        // Cancel keeps the stored choice.
        WithPanel(docs->Button2, [&](QDialog&) {
            EXPECT_TRUE(docs->ExactMmBox->isChecked());
            QTest::mouseClick(docs->ExactMmBox, Qt::LeftButton);
            QTest::mouseClick(docs->BitBtn3, Qt::LeftButton);
        });
        EXPECT_EQ(stored(), QStringLiteral("1:1"));
        WithPanel(docs->Button2, [&](QDialog&) {
            QTest::mouseClick(docs->ExactMmBox, Qt::LeftButton);
            QTest::mouseClick(docs->BitBtn2, Qt::LeftButton);
        });
        // Unticking again stores 0 rather than removing the row.
        EXPECT_EQ(stored(), QStringLiteral("1:0"));
        // A template created afterwards starts ticked, so OK stores 1 for its Id 2.
        WithPanel(docs->Button1,
                  [&](QDialog&) { QTest::mouseClick(docs->BitBtn2, Qt::LeftButton); });
    });
    EXPECT_EQ(stored(), QStringLiteral("1:0,2:1"));
}

// --- the page-count box

TEST_F(DocsWindow, PageCountStopsAtOneAndHasNoUpperLimit) {
    // 32000 pages, to show that the box goes past the column's limit: 1000 steps up reach 33000.
    AddTemplate(QStringLiteral("Большой"), 32000, 0);
    Open();
    Session([&] {
        WithPanel(docs->Button1, [&](QDialog&) {
            // Down from the starting 1 stays at 1.
            QTest::keyClick(docs->DBSpinEdit1, Qt::Key_Down);
            EXPECT_EQ(docs->DBSpinEdit1->text(), QStringLiteral("1"));
            // Typing is off: only the buttons and arrow keys change it.
            QTest::keyClick(docs->DBSpinEdit1, Qt::Key_7);
            QTest::keyClick(docs->DBSpinEdit1, Qt::Key_Backspace);
            EXPECT_EQ(docs->DBSpinEdit1->text(), QStringLiteral("1"));
            // BitBtn3 is Cancel, so this new row is discarded.
            QTest::mouseClick(docs->BitBtn3, Qt::LeftButton);
        });
        WithPanel(docs->Button2, [&](QDialog&) {
            for (int i = 0; i < 1000; ++i)
                QTest::keyClick(docs->DBSpinEdit1, Qt::Key_Up);
            EXPECT_EQ(docs->DBSpinEdit1->text(), QStringLiteral("33000"));
            // Cancel again, so the stored count stays 32000.
            QTest::mouseClick(docs->BitBtn3, Qt::LeftButton);
        });
    });
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PageCount FROM Document")).toInt(), 32000);
}

// --- fewer pages than fields

TEST_F(DocsWindow, LoweringThePageCountUnderFieldsAsksFirst) {
    const qint64 doc = AddTemplate(QStringLiteral("Форма"), 3, 0);
    // Four fields: one on each of pages 1 and 2, and two on page 3.
    AddField(doc, QStringLiteral("А"), QString(), 1);
    AddField(doc, QStringLiteral("Б"), QString(), 2);
    AddField(doc, QStringLiteral("В"), QString(), 3);
    AddField(doc, QStringLiteral("Г"), QString(), 3);
    Open();
    // Lowers the current template's count by steps and renames it. The stored name then shows that
    // the rest of the change went through even when the count is kept.
    auto lower = [&](int steps) {
        Session([&] {
            WithPanel(docs->Button2, [&](QDialog&) {
                for (int i = 0; i < steps; ++i)
                    QTest::keyClick(docs->DBSpinEdit1, Qt::Key_Down);
                docs->DBEdit1->selectAll();
                TypeText(docs->DBEdit1, QStringLiteral("Другая %1").arg(steps));
                QTest::mouseClick(docs->BitBtn2, Qt::LeftButton);
            });
        });
    };
    auto stored = [&] {
        return Scalar(QStringLiteral("SELECT Name || '/' || PageCount FROM Document")).toString();
    };

    // "No" keeps the page count; the rest of the change is stored.
    services.answers = {false};
    // From 3 to 1 drops pages 2 and 3, which hold three fields. The answer No leaves PageCount at
    // 3 but stores the new name.
    lower(2);
    ASSERT_EQ(services.boxes.size(), 1);
    EXPECT_EQ(services.boxes[0].text,
              QStringLiteral("На страницах 2–3, которые будут убраны, есть поля шаблона: 3.\r"
                             "Пока они там, отчет по этому шаблону не построится.\r"
                             "Уменьшить количество страниц с 3 до 1?"));
    EXPECT_EQ(services.boxes[0].caption, QStringLiteral("Количество страниц"));
    EXPECT_EQ(services.boxes[0].icon, UiServices::Icon::Question);
    EXPECT_EQ(stored(), QStringLiteral("Другая 2/3"));

    // "Yes" lowers it.
    services.boxes.clear();
    services.answers = {true};
    // From 3 to 2 drops only page 3 with its two fields; Yes stores 2.
    lower(1);
    ASSERT_EQ(services.boxes.size(), 1);
    EXPECT_TRUE(services.boxes[0].text.startsWith(
        QStringLiteral("На странице 3, которая будет убрана, есть поля шаблона: 2.\r")));
    EXPECT_EQ(stored(), QStringLiteral("Другая 1/2"));

    // Raising it asks nothing.
    services.boxes.clear();
    Session([&] {
        WithPanel(docs->Button2, [&](QDialog&) {
            // Raising from 2 to 3 removes no fields, so no box is shown.
            QTest::keyClick(docs->DBSpinEdit1, Qt::Key_Up);
            QTest::mouseClick(docs->BitBtn2, Qt::LeftButton);
        });
    });
    EXPECT_TRUE(services.boxes.isEmpty());
    EXPECT_EQ(stored(), QStringLiteral("Другая 1/3"));
}

// --- a template the store refuses

template <class Case>
void PrintCase(const Case& c, std::ostream* os) {
    *os << c.name;
}

// One way to make the store refuse a row: the button that opens the panel, the change made in it,
// and part of the error text expected from the store.
struct RefusedCase {
    const char* name;
    // A pointer to member, so each case names Button1 or Button2 and the test takes it from the
    // live window.
    TModalButton* TfDocs::*button;
    std::function<void(TfDocs&)> change;
    QString storeMessage;  // part of what the store says
};

// Lets gtest print a case by its name.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    PrintCase(c, os);
}

// An emptied name trips the trigger the test creates. Three steps up from 32766 give 32769, beyond
// the column's range of -32768 to 32767.
const RefusedCase kRefused[] = {
    {"NewWithoutName", &TfDocs::Button1,
     [](TfDocs& d) {
         d.DBEdit1->selectAll();
         QTest::keyClick(d.DBEdit1, Qt::Key_Delete);
     },
     QStringLiteral("A template needs a name")},
    {"PageCountBeyondTheColumn", &TfDocs::Button2,
     [](TfDocs& d) {
         for (int i = 0; i < 3; ++i)
             QTest::keyClick(d.DBSpinEdit1, Qt::Key_Up);
     },
     QStringLiteral("В поле \"Колличество страниц\" можно ввести целое число от -32768 до 32767")},
};

class RefusedTemplate : public DocsWindow, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTemplate, IsReportedAndDiscarded) {
    const RefusedCase& c = GetParam();
    // The file declares the name required.
    Exec(
        QStringLiteral("CREATE TRIGGER NameRequired BEFORE INSERT ON Document "
                       "WHEN coalesce(NEW.Name, '') = '' "
                       "BEGIN SELECT RAISE(ABORT, 'A template needs a name'); END"));
    // Its name passes the trigger, so only the case's change is refused.
    AddTemplate(QStringLiteral("Форма"), 32766, 1);
    Open();
    TDataSetState stateAtBox = TDataSetState::dsInactive;
    // Records the dataset's state the moment a message box appears, to show the message comes
    // before the row is thrown away.
    services.onBox = [&](const ServicesDouble::Box&) { stateAtBox = data->Document.State(); };
    Session([&] {
        WithPanel(docs.get()->*c.button, [&](QDialog&) {
            c.change(*docs);
            QTest::mouseClick(docs->BitBtn2, Qt::LeftButton);
        });
        // After the refusal the list is back in browse with only the original row, and that row's
        // values, 32766 pages in landscape, are shown.
        EXPECT_EQ(data->Document.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(data->Document.RecordCount(), 1);
        EXPECT_EQ(docs->DBGrid1->RowCount(), 1);
        EXPECT_EQ(docs->DBText1->Caption(), QStringLiteral("32766"));
        EXPECT_EQ(docs->DBText2->Caption(), QStringLiteral("Ландшафт"));
    });
    services.onBox = nullptr;
    ASSERT_EQ(services.boxes.size(), 1);
    const ServicesDouble::Box& box = services.boxes.front();
    // The box's text begins with this fixed heading, followed by the store's own message.
    const QString prefix = QStringLiteral("Ошибка редактирования\rТекст ошибки:\r");
    EXPECT_TRUE(box.text.startsWith(prefix)) << box.text.toStdString();
    EXPECT_TRUE(box.text.mid(prefix.size()).contains(c.storeMessage)) << box.text.toStdString();
    EXPECT_EQ(box.caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(box.icon, UiServices::Icon::Information);
    // The message comes first, then the row is discarded.
    EXPECT_NE(stateAtBox, TDataSetState::dsBrowse);
    EXPECT_EQ(StoredNames(), QStringList({QStringLiteral("Форма")}));
    // The refused page count was not stored.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PageCount FROM Document")).toInt(), 32766);
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Docs, RefusedTemplate, ::testing::ValuesIn(kRefused),
                         [](const auto& row) { return std::string(row.param.name); });

// --- discarding

void ChangeAll(TfDocs& d) {
    // Changes name, page count and orientation at once, so a discard that missed any one of them
    // would show in the stored row.
    d.DBEdit1->selectAll();
    TypeText(d.DBEdit1, QStringLiteral("Другое"));
    QTest::keyClick(d.DBSpinEdit1, Qt::Key_Up);
    QTest::keyClick(d.cmbOrient, Qt::Key_Down);
    EXPECT_EQ(d.cmbOrient->currentText(), QStringLiteral("Ландшафт"));
}

struct DiscardCase {
    const char* name;
    TModalButton* TfDocs::*button;
    std::function<void(TfDocs&, QDialog&)> leave;
};

void PrintTo(const DiscardCase& c, std::ostream* os) {
    PrintCase(c, os);
}

// The ways out of the panel other than OK: for a new template and for a changed one, by the Cancel
// button, by Escape in different controls, and by the window manager closing it.
const DiscardCase kDiscard[] = {
    {"NewByCancelButton", &TfDocs::Button1,
     [](TfDocs& d, QDialog&) { QTest::mouseClick(d.BitBtn3, Qt::LeftButton); }},
    {"NewByEscapeInTheName", &TfDocs::Button1,
     [](TfDocs& d, QDialog&) { QTest::keyClick(d.DBEdit1, Qt::Key_Escape); }},
    {"NewClosedByTheWindowManager", &TfDocs::Button1,
     [](TfDocs&, QDialog& dialog) { dialog.close(); }},
    {"ChangedByCancelButton", &TfDocs::Button2,
     [](TfDocs& d, QDialog&) {
         ChangeAll(d);
         QTest::mouseClick(d.BitBtn3, Qt::LeftButton);
     }},
    {"ChangedByEscapeInTheOrientationList", &TfDocs::Button2,
     [](TfDocs& d, QDialog&) {
         ChangeAll(d);
         QTest::keyClick(d.cmbOrient, Qt::Key_Escape);
     }},
    {"ChangedByEscapeInThePageCount", &TfDocs::Button2,
     [](TfDocs& d, QDialog&) {
         ChangeAll(d);
         // Focus goes back to the page count so that Escape is handled there.
         d.DBSpinEdit1->setFocus();
         QTest::keyClick(d.DBSpinEdit1, Qt::Key_Escape);
     }},
    {"ChangedClosedByTheWindowManager", &TfDocs::Button2,
     [](TfDocs& d, QDialog& dialog) {
         ChangeAll(d);
         dialog.close();
     }},
};

class DiscardedEdit : public DocsWindow, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(DiscardedEdit, LeavesTheListAsItWas) {
    const DiscardCase& c = GetParam();
    AddTemplate(QStringLiteral("Акт"), 2, 0);
    Open();
    Session([&] {
        WithPanel(docs.get()->*c.button, [&](QDialog& dialog) { c.leave(*docs, dialog); });
        EXPECT_EQ(data->Document.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(docs->DBGrid1->RowCount(), 1);
        EXPECT_EQ(docs->DBText2->Caption(), QStringLiteral("Портрет"));
    });
    // Count, name, page count and orientation run together: one row, Акт, 2 pages, portrait 0.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) || Name || PageCount || Orientetion "
                                    "FROM Document"))
                  .toString(),
              QStringLiteral("1Акт20"));
    // Discarding shows no message.
    EXPECT_TRUE(services.boxes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Docs, DiscardedEdit, ::testing::ValuesIn(kDiscard),
                         [](const auto& row) { return std::string(row.param.name); });

// --- changing a template

struct OrientCase {
    const char* name;
    // The Orientetion value written into the row, where a null variant means SQL NULL, and the box
    // index it must show.
    QVariant stored;
    int shown;
};

void PrintTo(const OrientCase& c, std::ostream* os) {
    PrintCase(c, os);
}

const OrientCase kOrient[] = {
    {"NullReadsAsPortrait", QVariant(), 0},
    {"Portrait", 0, 0},
    {"Landscape", 1, 1},
};

class ChangedOrientation : public DocsWindow, public ::testing::WithParamInterface<OrientCase> {};

TEST_P(ChangedOrientation, ShowsTheStoredOneAndKeepsItWithoutAChoice) {
    const OrientCase& c = GetParam();
    AddTemplate(QStringLiteral("Шаблон"), 1, c.stored);
    Open();
    Session([&] {
        // The box keeps the last choice; each opening sets it from the row.
        docs->cmbOrient->setCurrentIndex(1 - c.shown);
        WithPanel(docs->Button2, [&](QDialog&) {
            // The box was set to the other index beforehand, so it must show the row's value once
            // the panel opens.
            EXPECT_EQ(docs->cmbOrient->currentIndex(), c.shown);
            EXPECT_EQ(docs->DBEdit1->text(), QStringLiteral("Шаблон"));
            QTest::mouseClick(docs->BitBtn2, Qt::LeftButton);
        });
    });
    const QVariant stored = Scalar(QStringLiteral("SELECT Orientetion FROM Document"));
    // OK without a choice writes nothing back: a NULL stays NULL instead of becoming 0.
    EXPECT_EQ(stored.isNull(), c.stored.isNull());
    EXPECT_EQ(stored.toInt(), c.stored.toInt());
}

INSTANTIATE_TEST_SUITE_P(Docs, ChangedOrientation, ::testing::ValuesIn(kOrient),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DocsWindow, ChangeWithNoTemplateStartsANewEmptyOne) {
    Open();
    Session([&] {
        WithPanel(docs->Button2, [&](QDialog&) {
            // With no row to change, Button2 starts an insert with an empty name and an empty page
            // count, rather than Button1's defaults.
            EXPECT_EQ(data->Document.State(), TDataSetState::dsInsert);
            EXPECT_EQ(docs->DBEdit1->text(), QString());
            EXPECT_EQ(docs->DBSpinEdit1->text(), QString());
            EXPECT_EQ(docs->cmbOrient->currentIndex(), 0);
            TypeText(docs->DBEdit1, QStringLiteral("Первый"));
            QTest::mouseClick(docs->BitBtn2, Qt::LeftButton);
        });
        EXPECT_EQ(docs->DBGrid1->CellText(0, 0), QStringLiteral("Первый"));
    });
    EXPECT_EQ(StoredNames(), QStringList({QStringLiteral("Первый")}));
}

// --- the pictures behind the pages

class DocsBackground : public DocsWindow {
protected:
    // The machine's own scanners stay out of the tests: SANE reads its list of backends from a
    // folder of the tests', empty unless a test names some. SANE takes the folder once a
    // process, so all the tests share one.
    DocsBackground() : saneBefore_(qgetenv("SANE_CONFIG_DIR")) {
        // Points SANE at the shared folder and writes an empty backend list for every test, since
        // a list written by an earlier test would stay in the file.
        qputenv("SANE_CONFIG_DIR", SaneFolder().path().toLocal8Bit());
        SaneBackends("");
    }
    ~DocsBackground() override {
        // The variable's earlier value is restored, or the variable is removed when there was
        // none.
        if (saneBefore_.isNull())
            qunsetenv("SANE_CONFIG_DIR");
        else
            qputenv("SANE_CONFIG_DIR", saneBefore_);
    }
    static QTemporaryDir& SaneFolder() {
        static QTemporaryDir folder;
        return folder;
    }
    // Overwrites dll.conf with the given backend list.
    static void SaneBackends(const QByteArray& list) {
        QFile conf(SaneFolder().filePath(QStringLiteral("dll.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(list);
    }

    QString Scan(const QString& name) {
        // A grey 400 × 600 picture marked 200 dpi, i.e. 50.8 × 76.2 mm, saved as PNG into the
        // test's folder.
        QImage image(400, 600, QImage::Format_RGB32);
        image.fill(QColor(220, 220, 220));
        image.setDotsPerMeterX(qRound(200 / 0.0254));
        image.setDotsPerMeterY(qRound(200 / 0.0254));
        EXPECT_TRUE(image.save(dir.file(name), "png"));
        return dir.file(name);
    }
    QString Rows() {
        QSqlQuery q(sql.Database());
        // One line per stored page picture. The shifts are read back as integers.
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT PageNum, Kind, Dpi, ShiftX, ShiftY FROM FwPageImage ORDER BY PageNum")));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toString())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toInt())
                        .arg(q.value(4).toInt());
        return rows.join(QStringLiteral("; "));
    }
    // "Фон страницы…" in the editor of the current template, with `inside` in its window.
    void InBackground(const std::function<void(TfPageBackground&)>& inside) {
        // The background window is opened from the change panel of the current template, and the
        // panel is then cancelled. Whatever is stored was therefore stored by the background
        // window itself.
        Session([&] {
            WithPanel(docs->Button2, [&](QDialog&) {
                bool shown = false;
                WhenShown<TfPageBackground>([&](TfPageBackground& b) {
                    shown = true;
                    inside(b);
                    // A background window left open is rejected so that the button click can
                    // return.
                    if (b.isVisible())
                        b.reject();
                });
                QTest::mouseClick(docs->BackgroundButton, Qt::LeftButton);
                EXPECT_TRUE(shown);
                QTest::mouseClick(docs->BitBtn3, Qt::LeftButton);
            });
        });
    }

private:
    QByteArray saneBefore_;
};

TEST_F(DocsBackground, ChosenShiftedAndRemovedInTheTemplateEditor) {
    AddTemplate(QStringLiteral("Перевод"), 2);
    const QString scan = Scan(QStringLiteral("scan.png"));
    // A copy cut to 70 bytes gives a damaged PNG to choose.
    QFile::copy(scan, dir.file(QStringLiteral("broken.png")));
    QFile::resize(dir.file(QStringLiteral("broken.png")), 70);
    Open();
    QString chosen = scan;
    // The file question is answered with whatever chosen holds at the time.
    docs->fBackground->AskFile = [&] { return chosen; };
    InBackground([&](TfPageBackground& b) {
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Фон страницы"));
        // The page box reaches the template's two pages.
        EXPECT_EQ(b.PageBox->maximum(), 2);
        EXPECT_EQ(b.FileLabel->text(), QStringLiteral("нет"));
        EXPECT_FALSE(b.RemoveButton->isEnabled());
        b.ChooseButton->click();
        EXPECT_EQ(b.FileLabel->text(), QStringLiteral("рисунок PNG"));
        EXPECT_EQ(b.DpiBox->value(), 200);
        // 400 × 600 pixels at 200 dpi: 400 / 200 × 25.4 = 50.8 mm wide. At 100 dpi the same
        // picture doubles to 101.6 × 152.4.
        EXPECT_EQ(b.SizeLabel->text(), QStringLiteral("50,8 × 76,2 мм"));
        b.ShiftXBox->setValue(1.5);
        b.ShiftYBox->setValue(-0.3);
        b.DpiBox->setValue(100);
        EXPECT_EQ(b.SizeLabel->text(), QStringLiteral("101,6 × 152,4 мм"));
        // A damaged file on page 2: a message, and the page keeps having none.
        b.PageBox->setValue(2);
        chosen = dir.file(QStringLiteral("broken.png"));
        b.ChooseButton->click();
        EXPECT_EQ(b.FileLabel->text(), QStringLiteral("нет"));
        ASSERT_EQ(services.boxes.size(), 1);
        EXPECT_TRUE(services.boxes[0].text.startsWith(
            QStringLiteral("Файл broken.png поврежден: рисунок не читается")));
        b.OkButton->click();
        EXPECT_FALSE(b.isVisible());
    });
    // Only page 1 has a picture: PNG at 100 dpi, with the shifts 1.5 and -0.3 stored as 15 and -3.
    EXPECT_EQ(Rows(), QStringLiteral("1 png 100 15 -3"));

    // Cancel changes nothing; "Убрать фон" and OK remove it.
    InBackground([&](TfPageBackground& b) {
        // The shift is read back from the stored row.
        EXPECT_EQ(b.ShiftXBox->value(), 1.5);
        b.RemoveButton->click();
        b.CancelButton->click();
    });
    EXPECT_EQ(Rows(), QStringLiteral("1 png 100 15 -3"));
    InBackground([&](TfPageBackground& b) {
        b.RemoveButton->click();
        EXPECT_EQ(b.FileLabel->text(), QStringLiteral("нет"));
        b.OkButton->click();
    });
    EXPECT_EQ(Rows(), QString());
}

TEST_F(DocsBackground, ScansFromTheSaneTestDeviceWhenThereIsOne) {
    AddTemplate(QStringLiteral("Перевод"), 1);
    Open();
    // With no backends the scan button is hidden; the test backend makes it appear.
    SaneBackends("");
    InBackground([&](TfPageBackground& b) { EXPECT_FALSE(b.ScanButton->isVisible()); });
    SaneBackends("test\n");
    InBackground([&](TfPageBackground& b) {
        ASSERT_TRUE(b.ScanButton->isVisible());
        EXPECT_EQ(b.ScanDpiBox->minimum(), 150);
        EXPECT_EQ(b.ScanDpiBox->maximum(), 300);
        // Scanned at 150 dpi, the lowest offered; the picture takes that as its resolution.
        b.ScanDpiBox->setValue(150);
        b.ScanButton->click();
        EXPECT_EQ(b.FileLabel->text(), QStringLiteral("рисунок PNG"));
        EXPECT_EQ(b.DpiBox->value(), 150);
        b.OkButton->click();
    });
    // Back to no backends, so later tests in this process see no scanner.
    SaneBackends("");
    EXPECT_TRUE(services.boxes.isEmpty());
    EXPECT_EQ(Rows(), QStringLiteral("1 png 150 0 0"));
    const std::optional<PagePicture> scanned = data->PageImages.Read(1, 1);
    ASSERT_TRUE(scanned.has_value());
    const QImage image = scanned->Render();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.isGrayscale());
    // The test device's whole glass, at 150 dpi.
    EXPECT_GT(image.width(), 300);
    // The stored size in millimetres follows from the pixels at 150 dpi: a scan 1000 pixels wide
    // would be 169.33 mm.
    EXPECT_NEAR(scanned->SizeMm().width(), image.width() / 150.0 * 25.4, 1e-6);
}

TEST_F(DocsWindow, CtrlLAndTheListsMenuOpenThePageLayout) {
    AddTemplate(QStringLiteral("Перевод"), 1);
    Open();
    int opened = 0;
    // The page layout window is counted rather than opened.
    windows.ShowPageLayout = [&] { ++opened; };
    Session([&] {
        EXPECT_EQ(docs->actLayout->text(), QStringLiteral("Разметка страницы…"));
        EXPECT_TRUE(docs->DBGrid1->actions().contains(docs->actLayout));
        EXPECT_EQ(docs->DBGrid1->contextMenuPolicy(), Qt::ActionsContextMenu);
        // Ctrl+L in the grid triggers actLayout once; Session then closes the list.
        QTest::keyClick(docs->DBGrid1, Qt::Key_L, Qt::ControlModifier);
    });
    EXPECT_EQ(opened, 1);
}

TEST_F(DocsBackground, ReadOnlyOrUnstoredTemplatesSayWhy) {
    AddTemplate(QStringLiteral("Перевод"), 1);
    // The data module is built here read-only instead of through Open, so the background window
    // cannot store anything.
    data = std::make_unique<TfData>(frame);
    data->Con.ReadOnly = true;
    data->DataModuleCreate(QCoreApplication::applicationFilePath());
    docs = std::make_unique<TfDocs>(frame, *data, windows, main.get());
    Session([&] {
        WithPanel(docs->Button2, [&](QDialog&) {
            QTest::mouseClick(docs->BackgroundButton, Qt::LeftButton);
            QTest::mouseClick(docs->BitBtn3, Qt::LeftButton);
        });
    });
    ASSERT_EQ(services.boxes.size(), 1);
    EXPECT_EQ(services.boxes[0].text,
              QStringLiteral("База данных Quillbox.mdb открыта только для чтения: фоны страниц "
                             "нельзя сохранить."));
    EXPECT_EQ(services.boxes[0].caption, QStringLiteral("Фон страницы"));

    // The read-only module goes and a normal one is opened. The new row made by Button1 is not yet
    // stored, so the background is refused too, with a second box.
    docs.reset();
    data.reset();
    Open();
    Session([&] {
        WithPanel(docs->Button1, [&](QDialog&) {
            QTest::mouseClick(docs->BackgroundButton, Qt::LeftButton);
            QTest::mouseClick(docs->BitBtn3, Qt::LeftButton);
        });
    });
    ASSERT_EQ(services.boxes.size(), 2);
    EXPECT_EQ(services.boxes[1].text, QStringLiteral("Фон выбирается для сохраненного шаблона.\r"
                                                     "Нажмите OK, затем откройте шаблон снова."));
}

// --- choosing

TEST_F(DocsWindow, TheRowCurrentAtClosingIsTheCurrentTemplate) {
    const qint64 first = AddTemplate(QStringLiteral("Первый"), 1, 0);
    const qint64 second = AddTemplate(QStringLiteral("Второй"), 4, 1);
    // The first template has one list document and the second has two. Choosing must load the list
    // documents of the chosen template.
    AddListDoc(first, QStringLiteral("2024-01-10"), QStringLiteral("Январь"));
    AddListDoc(second, QStringLiteral("2024-02-10"), QStringLiteral("Февраль"));
    AddListDoc(second, QStringLiteral("2024-03-10"), QStringLiteral("Март"));
    Open();
    const int result = Show([&] {
        EXPECT_TRUE(docs->DBGrid1->hasFocus());
        EXPECT_EQ(docs->DBText1->Caption(), QStringLiteral("1"));
        // Down moves to the second template, and the value labels follow the current row.
        QTest::keyClick(docs->DBGrid1, Qt::Key_Down);
        EXPECT_EQ(docs->DBText1->Caption(), QStringLiteral("4"));
        EXPECT_EQ(docs->DBText2->Caption(), QStringLiteral("Ландшафт"));
        // Escape does not close the window; Enter in the list chooses.
        QTest::keyClick(docs->DBGrid1, Qt::Key_Escape);
        EXPECT_TRUE(docs->isVisible());
        QTest::keyClick(docs->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(data->DocumentName.AsString(), QStringLiteral("Второй"));
    EXPECT_EQ(data->ListDoc.RecordCount(), 2);
    // The chosen template's list documents are loaded, with Февраль current.
    EXPECT_EQ(data->ListDocDescript.AsString(), QStringLiteral("Февраль"));

    // Shown again, it opens on the same template, and goes on working; a window manager that
    // closes it chooses as "Выбрать (закрыть)" does.
    EXPECT_EQ(Show([&] {
                  // Shown again, the grid is still on row 1, the template chosen before.
                  EXPECT_EQ(docs->DBGrid1->CurrentRow(), 1);
                  QTest::keyClick(docs->DBGrid1, Qt::Key_Up);
                  // Closing through the window manager returns 1, as the choose button does.
                  docs->close();
              }),
              1);
    EXPECT_EQ(data->ListDocDescript.AsString(), QStringLiteral("Январь"));
}

// --- look and keyboard

TEST_F(DocsWindow, TextsAreTheSystemsOwn) {
    Open();
    QString panelTitle;
    Session([&] {
        WithPanel(docs->Button1, [&](QDialog& dialog) {
            panelTitle = dialog.windowTitle();
            QTest::mouseClick(docs->BitBtn3, Qt::LeftButton);
        });
    });
    struct Row {
        const char* name;
        QString actual;
        QString expected;
    };
    // Each control's text against its expected caption; name tells which one failed.
    const Row rows[] = {
        {"window caption", docs->windowTitle(), QStringLiteral("Список шаблонов документов")},
        {"grid title", docs->DBGrid1->TitleText(0, 1), QStringLiteral("Наименование документа")},
        {"group box", docs->GroupBox1->title(),
         QStringLiteral("Дополнительный параметры для выбранного документа")},
        {"page count label", docs->Label1->text(), QStringLiteral("Колличество страниц")},
        {"orientation label", docs->Label2->text(), QStringLiteral("Ориентация страниц")},
        {"create button", docs->Button1->text(), QStringLiteral("Создать новый")},
        {"change button", docs->Button2->text(), QStringLiteral("Изменить выбранный")},
        {"choose button", docs->Button3->text(), QStringLiteral("Выбрать (закрыть)")},
        {"panel caption", docs->fEdit->Caption(), QStringLiteral("Редактирование документа")},
        {"panel window title", panelTitle, QStringLiteral("Редактирование документа")},
        {"name label", docs->Label3->text(), QStringLiteral("Наименование")},
        {"panel page count label", docs->Label4->text(), QStringLiteral("Колличество страниц")},
        {"panel orientation label", docs->Label5->text(), QStringLiteral("Ориентация страниц")},
        {"portrait item", docs->cmbOrient->itemText(0), QStringLiteral("Портрет")},
        {"landscape item", docs->cmbOrient->itemText(1), QStringLiteral("Ландшафт")},
        {"OK button", docs->BitBtn2->text(), QStringLiteral("OK")},
        {"cancel button", docs->BitBtn3->text(), QStringLiteral("Отмена")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.name;
    EXPECT_EQ(docs->cmbOrient->count(), 2);
}

TEST_F(DocsWindow, WindowAndPanelLookAsGiven) {
    AddTemplate(QStringLiteral("Счет-фактура"), 2, 1);
    Open();
    Session([&] {
        // Client 454 x 224, fixed, no close box, centred on the main window.
        EXPECT_EQ(docs->size(), QSize(454, 224));
        // Equal minimum and maximum sizes make the window fixed.
        EXPECT_EQ(docs->minimumSize(), docs->maximumSize());
        EXPECT_FALSE(docs->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(docs->windowFlags() & Qt::WindowSystemMenuHint);
        // The centres of the two frames may differ by at most 2 pixels in x plus y.
        EXPECT_LE(
            (docs->frameGeometry().center() - main->frameGeometry().center()).manhattanLength(), 2);
        EXPECT_EQ(docs->DBGrid1->ColumnWidth(0), 416);
        EXPECT_EQ(docs->DBGrid1->Column(0).TitleAlignment, Qt::AlignCenter);
        EXPECT_TRUE(docs->DBGrid1->Options() & TGridOption::Indicator);
        // The grid's column fits without a horizontal scroll bar.
        EXPECT_FALSE(docs->DBGrid1->horizontalScrollBar()->isVisible());

        // Navy labels; bold maroon values on silver, centred.
        EXPECT_EQ(docs->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        EXPECT_EQ(docs->Label2->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        for (TDBStaticText* value : {docs->DBText1, docs->DBText2}) {
            EXPECT_EQ(CanvasColorToQColor(value->Color()), QColor(192, 192, 192));
            EXPECT_EQ(CanvasColorToQColor(value->FontColor()), QColor(128, 0, 0));
            EXPECT_TRUE(value->font().bold());
            EXPECT_EQ(value->Alignment(), TAlignment::Center);
            EXPECT_FALSE(value->ShowAccelChar());
        }
        // The group's contents sit inside its frame, clear of its lines.
        const QRect inside = docs->GroupBox1->contentsRect().adjusted(4, 4, -4, -4);
        for (QWidget* w : std::initializer_list<QWidget*>{docs->Label1, docs->DBText1, docs->Label2,
                                                          docs->DBText2})
            EXPECT_TRUE(inside.contains(w->geometry())) << w->metaObject()->className();
        // No label is cut short, in whatever font the machine gives.
        for (QLabel* label : docs->findChildren<QLabel*>()) {
            // Each label must be at least as wide as its size hint, so no text is clipped.
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
        EXPECT_GE(docs->DBText2->width(), docs->DBText2->AutoSizeExtent().width());

        // Tab order of the window.
        EXPECT_TRUE(docs->DBGrid1->hasFocus());
        // Starting from the grid, Tab visits the three buttons and comes back to the grid.
        const QList<QWidget*> windowOrder{docs->Button1, docs->Button2, docs->Button3,
                                          docs->DBGrid1};
        for (QWidget* next : windowOrder) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
        }

        WithPanel(docs->Button2, [&](QDialog& dialog) {
            // Client 431 x 124, sizeable, no border icons, centred on the main window.
            EXPECT_EQ(dialog.size(), QSize(431, 124));
            // Unlike the list, the panel may be resized.
            EXPECT_NE(dialog.minimumSize(), dialog.maximumSize());
            EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_LE((dialog.frameGeometry().center() - main->frameGeometry().center())
                          .manhattanLength(),
                      2);
            EXPECT_TRUE(docs->DBEdit1->hasFocus());
            // Tab from the name goes through page count, orientation, the exact millimetres box,
            // OK, Cancel and the background button, then back to the name.
            const QList<QWidget*> panelOrder{
                docs->DBSpinEdit1, docs->cmbOrient,        docs->ExactMmBox, docs->BitBtn2,
                docs->BitBtn3,     docs->BackgroundButton, docs->DBEdit1};
            for (QWidget* next : panelOrder) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
            }
            for (QLabel* label : {docs->Label3, docs->Label4, docs->Label5}) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
            // Every control lies inside the client area.
            for (QWidget* w : dialog.findChildren<QWidget*>()) {
                // Only the visible direct children of the panel's client area are checked.
                if (w->isVisible() && w->parentWidget() == docs->fEdit->Client()) {
                    EXPECT_TRUE(docs->fEdit->Client()->rect().contains(w->geometry()))
                        << w->metaObject()->className();
                }
            }
            QTest::mouseClick(docs->BitBtn3, Qt::LeftButton);
        });
    });
}

// The values as the window's own painting puts them on the screen: silver background, maroon
// text.
TEST_F(DocsWindow, ValueLabelsArePaintedOnSilver) {
    AddTemplate(QStringLiteral("Счет-фактура"), 2, 1);
    Open();
    Session([&] {
        const QImage shot = docs->grab().toImage();
        for (TDBStaticText* value : {docs->DBText1, docs->DBText2}) {
            // The value's rectangle in the window's coordinates, so its pixels can be read from
            // the window's grab.
            const QRect box(value->mapTo(docs.get(), QPoint(0, 0)), value->size());
            // A point 3 pixels in from the corner, clear of the text, must be silver.
            EXPECT_EQ(QColor(shot.pixel(box.topLeft() + QPoint(3, 3))), QColor(192, 192, 192))
                << value->Caption().toStdString();
            bool maroon = false;
            // Any one maroon pixel in the box counts as text painted in maroon.
            for (int y = box.top(); y <= box.bottom() && !maroon; ++y) {
                for (int x = box.left(); x <= box.right() && !maroon; ++x)
                    maroon = QColor(shot.pixel(x, y)) == QColor(128, 0, 0);
            }
            EXPECT_TRUE(maroon) << value->Caption().toStdString();
        }
    });
}

// Renders the window with data and its panel into PNGs for a look.
TEST_F(DocsWindow, Screenshots) {
    AddTemplate(QStringLiteral("Счет-фактура"), 2, 1);
    AddTemplate(QStringLiteral("Доверенность на получение ТМЦ"), 1, 0);
    AddTemplate(QStringLiteral("Приходный кассовый ордер"), 1, 0);
    AddTemplate(QStringLiteral("Накладная ТОРГ-12"), 3, 1);
    Open();
    Session([&] {
        // The second row is made current before the shot.
        QTest::keyClick(docs->DBGrid1, Qt::Key_Down);
        const QImage window = docs->grab().toImage();
        EXPECT_EQ(window.size(), QSize(454, 224));
        // The pictures go to fixed names in /tmp for a person to look at; only their sizes are
        // checked.
        EXPECT_TRUE(window.save(QStringLiteral("/tmp/docs-window.png")));
        WithPanel(docs->Button2, [&](QDialog& dialog) {
            QTest::keyClick(docs->cmbOrient, Qt::Key_Down);
            const QImage panel = dialog.grab().toImage();
            EXPECT_EQ(panel.size(), QSize(431, 124));
            EXPECT_TRUE(panel.save(QStringLiteral("/tmp/docs-panel.png")));
            // The orientation list is opened so its popup window can be captured too, then closed.
            docs->cmbOrient->showPopup();
            QWidget* list = docs->cmbOrient->view()->window();
            EXPECT_TRUE(list->grab().toImage().save(QStringLiteral("/tmp/docs-orient-list.png")));
            docs->cmbOrient->hidePopup();
            QTest::mouseClick(docs->BitBtn3, Qt::LeftButton);
        });
        // After the panel closes, the window keeps its size.
        const QImage editing = docs->grab().toImage();
        EXPECT_EQ(editing.size(), QSize(454, 224));
    });
}

}  // namespace
