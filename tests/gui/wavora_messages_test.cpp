// Damaged files refused in the program's own message boxes: a truncated project, a
// truncated calculation file and a truncated side archive. What the box says is Japanese
// throughout, the reason under the message too; only the file's path is not.
#include "gui/wavora_run.h"

#include "app/qt/main_window.h"

#include <QMessageBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace wv::gui {
namespace {

namespace fs = std::filesystem;

// Keeps the first half of the file, rounded down: a 1001-byte file is cut to 500 bytes, so
// anything the reader expects past that point is missing.
void Truncate(const std::string& path) {
    const auto size = fs::file_size(path);
    fs::resize_file(path, size / 2);
}

// Answers the refusal with OK after a picture of it; returns where its text goes.
void AnswerRefusals(WavoraRun& r, std::vector<QString>& texts, const QString& shot) {
    ModalAnswerer::Rule rule;
    rule.name = "refusal";
    // Only message boxes whose text holds the phrase for a file that cannot be read are matched;
    // other boxes are left to other rules.
    rule.match = [](QWidget* w) {
        auto* b = qobject_cast<QMessageBox*>(w);
        return b && b->text().contains(QStringLiteral("ファイルを読み込めません"));
    };
    // The vector is captured by reference, so it must outlive the script. Each refusal is
    // appended, and only the first one is photographed, so two refusals in one test give one
    // picture.
    rule.act = [&texts, shot](QWidget* w) {
        texts.push_back(static_cast<QMessageBox*>(w)->text());
        if (texts.size() == 1) Shot(shot);
        ModalAnswerer::PressButton(w, QMessageBox::Ok);
    };
    r.Modals().On(rule);
}

// A wrong count stops this helper before the texts are checked. The opening parenthesis stands for
// the reason given under the message, and no English word may appear anywhere in the text.
void ExpectJapanese(const std::vector<QString>& texts, std::size_t count) {
    ASSERT_EQ(texts.size(), count);
    for (const QString& t : texts) {
        EXPECT_TRUE(t.contains(QLatin1Char('('))) << "the reason is given: " << t.toStdString();
        EXPECT_EQ(EnglishWords(t), QStringList()) << t.toStdString();
    }
}

TEST(WavoraMessages, DamagedProjectIsRefusedInJapanese) {
    WavoraOptions options;
    options.scriptedUi = false;
    RunWavoraScript(options, [](WavoraRun& r) {
        const std::string tik = WavoraRun::BayFile("BAY.TIK");
        // The file is damaged before the open dialog is answered, so the first read of the project
        // meets the damaged file.
        Truncate(tik);
        std::vector<QString> texts;
        AnswerRefusals(r, texts, QStringLiteral("wavora-damaged-file"));
        r.Modals().OnTitle(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄを開く"),
                           [tik](QWidget* w) { ModalAnswerer::AnswerFileDialog(w, QString::fromStdString(tik)); }, 1);
        ASSERT_TRUE(r.Choose({QStringLiteral("ファイル(&F)"), QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄを開く(&W)...")}));
        ASSERT_TRUE(WaitFor([&] { return !texts.empty(); }));
        ExpectJapanese(texts, 1);
        EXPECT_EQ(r.WindowOf("BAY.TIK"), nullptr);
    });
}

TEST(WavoraMessages, DamagedCalculationFilesAreRefusedInJapanese) {
    WavoraOptions options;
    options.scriptedUi = false;
    RunWavoraScript(options, [](WavoraRun& r) {
        const std::string tik = WavoraRun::BayFile("BAY.TIK");
        r.Modals().OnTitle(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄを開く"),
                           [tik](QWidget* w) { ModalAnswerer::AnswerFileDialog(w, QString::fromStdString(tik)); }, 1);
        ASSERT_TRUE(r.Choose({QStringLiteral("ファイル(&F)"), QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄを開く(&W)...")}));
        ASSERT_TRUE(WaitFor([&] { return r.WindowOf("BAY.TIK") != nullptr; }));
        // The project was opened and read whole first; only these two files are damaged, and they
        // are then opened from the tree.
        Truncate(WavoraRun::BayFile("BAY1.DPT"));  // the side archive
        Truncate(WavoraRun::BayFile("BAY2.TYD"));  // the calculation file itself
        std::vector<QString> texts;
        AnswerRefusals(r, texts, QStringLiteral("wavora-damaged-calc"));
        ASSERT_TRUE(r.Choose({QStringLiteral("ファイル(&F)"), QStringLiteral("開く(&O)...")}));
        QTreeWidget* tree = r.Tree();
        ASSERT_TRUE(tree && WaitFor([tree] { return tree->isVisible() && tree->topLevelItemCount() > 0; }));
        // The count is taken before each click, so each file must bring a refusal of its own; the
        // two files together give two.
        for (const char* name : {"BAY1.TYD", "BAY2.TYD"}) {
            const std::size_t before = texts.size();
            QTreeWidgetItem* root = tree->topLevelItem(0);
            for (int i = 0; i < root->childCount(); ++i)
                if (root->child(i)->text(0).endsWith(QString::fromUtf8(name))) {
                    // Scrolling comes first so that the item's rectangle lies inside the viewport
                    // when it is clicked.
                    tree->scrollToItem(root->child(i));
                    Click(tree->viewport(), tree->visualItemRect(root->child(i)).center());
                }
            ASSERT_TRUE(WaitFor([&] { return texts.size() > before; })) << name << " was not refused";
            EXPECT_EQ(r.WindowOf(name), nullptr);
        }
        ExpectJapanese(texts, 2);
    });
}

}  // namespace
}  // namespace wv::gui
