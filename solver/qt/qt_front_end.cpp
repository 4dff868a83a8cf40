// The Qt front end of the solver: the progress window and the message boxes live on the
// GUI thread. When the solver runs on a worker thread it reaches them through the
// program's queued calls (platform/qt/gui_call.h) and waits for the answers to its
// questions; on the GUI thread it calls them directly and pumps the program's events
// once per column. Its message boxes are the program's one kind of box.
#include "solver/gui_front_end.h"
#include "platform/qt/gui_call.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/window_placement.h"
#include "solver/solver_constants.h"
#include "solver/solver_messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace wv::solv {

namespace {

int AskOnGui(QWidget* owner, const std::string& text, const std::string& caption, MbButtons buttons,
             MbIcon icon, const QWidget* beside = nullptr) {
    return ShowQtMessageBox(owner, text, caption, buttons, icon, beside);
}

// The widest text a field of `width` characters shows: the run's numbers right-justified
// in it (I7, F9.1 with one decimal), or the asterisks of a number too wide for it.
QString WidestText(const QFontMetricsF& fm, int width, bool oneDecimal) {
    QChar widest = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c)
        if (fm.horizontalAdvance(QLatin1Char(c)) > fm.horizontalAdvance(widest)) widest = QLatin1Char(c);
    QString digits(oneDecimal ? width - 2 : width, widest);
    if (oneDecimal) digits += QLatin1Char('.') + QString(widest);
    const QString stars(width, QLatin1Char('*'));
    return fm.horizontalAdvance(stars) > fm.horizontalAdvance(digits) ? stars : digits;
}

// The width at which `edit` shows `text` whole: the text, the pixel Qt keeps beside it
// and the edit's own margins (2 pixels a side), then the style's frame around that.
int WidthToShow(const QLineEdit& edit, const QString& text) {
    QStyleOptionFrame frame;
    frame.initFrom(&edit);
    frame.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit);
    frame.state |= QStyle::State_Sunken;
    const QMargins margins = edit.textMargins();
    const int inner = int(std::ceil(QFontMetricsF(edit.font()).horizontalAdvance(text))) + 1 + 2 * 2 +
                      margins.left() + margins.right();
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &frame, QSize(inner, edit.sizeHint().height()), &edit)
        .width();
}

// The window of dialog template 101: node count, memory estimate, progress bar, Cancel.
class ProgressDialog : public QDialog {
public:
    ProgressDialog(const ProgressWindowSetup& setup, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
          m_context(setup.context) {
        setObjectName(QStringLiteral("tydsolvProgress"));
        setWindowTitle(QString::fromUtf8(setup.caption));
        // Dialog units of the template: a quarter of the average character width and an
        // eighth of the character height.
        const QFontMetrics fm(font());
        const double ux = fm.averageCharWidth() / 4.0;
        const double uy = fm.height() / 8.0;
        auto place = [&](QWidget* w, int x, int y, int cx, int cy) {
            w->setGeometry(int(x * ux), int(y * uy), int(cx * ux), int(cy * uy));
        };
        auto* cancel = new QPushButton(QString::fromUtf8(msg::kButtonCancel), this);
        cancel->setObjectName(QStringLiteral("cancel"));
        place(cancel, 118, 57, 50, 14);
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("progress"));
        m_bar->setRange(0, 100);
        m_bar->setValue(0);
        place(m_bar, 25, 31, 251, 16);
        auto* nodes = new QLineEdit(QString::fromUtf8(setup.nodeText), this);
        nodes->setObjectName(QStringLiteral("nodes"));
        auto* memory = new QLineEdit(QString::fromUtf8(setup.memoryText), this);
        memory->setObjectName(QStringLiteral("memory"));
        for (QLineEdit* e : {nodes, memory}) {
            e->setReadOnly(true);
            e->setAlignment(Qt::AlignRight);
        }
        // The template's fields held their 7 and 9 characters in the Windows program's
        // font, not always in ours: a field is as wide as its widest text needs, what
        // stands right of it in the row moves along, and the window widens as much.
        const QFontMetricsF digits(nodes->font());
        const int nodesGrow = std::max(0, WidthToShow(*nodes, WidestText(digits, 7, false)) - int(35 * ux));
        const int memoryGrow = std::max(0, WidthToShow(*memory, WidestText(digits, 9, true)) - int(35 * ux));
        auto row = [&](QWidget* w, int x, int y, int cx, int cy, int shift, int grow) {
            place(w, x, y, cx, cy);
            w->setGeometry(w->x() + shift, w->y(), w->width() + grow, w->height());
        };
        // The static texts wrap within their boxes, two lines high, as the Windows ones
        // did: a label our font makes wider than its box goes on in the second line.
        auto label = [this](const char* text) {
            auto* l = new QLabel(QString::fromUtf8(text), this);
            l->setWordWrap(true);
            return l;
        };
        row(label(msg::kLabelNodes), 17, 5, 57, 18, 0, 0);
        row(nodes, 74, 8, 35, 12, 0, nodesGrow);
        row(label(msg::kLabelNodesUnit), 111, 5, 26, 17, nodesGrow, 0);
        row(label(msg::kLabelMemory), 175, 4, 57, 18, nodesGrow, 0);
        row(memory, 232, 7, 35, 12, nodesGrow, memoryGrow);
        row(label(msg::kLabelMemoryUnit), 269, 4, 26, 17, nodesGrow + memoryGrow, 0);
        cancel->setVisible(setup.showCancel);
        setFixedSize(int(303 * ux) + nodesGrow + memoryGrow, int(79 * uy));
        connect(cancel, &QPushButton::clicked, this, [this] { MarkCancel(); });
    }

    void SetValue(int value) { m_bar->setValue(value); }

    // The owner this window disabled, enabled again when the window goes.
    void SetOwner(QWidget* owner, bool disabled) {
        m_owner = owner;
        m_ownerDisabled = disabled;
    }
    void EnableOwner() {
        if (m_ownerDisabled && m_owner) m_owner->setEnabled(true);
        m_ownerDisabled = false;
    }
    // A run that ends without memory may find none to post the call that closes the
    // window (a worker's queued call takes some): the window looks from time to time
    // whether its run has ended, and then goes by itself.
    void GoWhenEnded(std::shared_ptr<const std::atomic<bool>> ended) {
        m_ended = std::move(ended);
        auto* watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [this] {
            if (!m_ended->load(std::memory_order_acquire)) return;
            try {
                EnableOwner();
                hide();
                deleteLater();
            } catch (...) {
                // Still no memory: the next look tries again.
            }
        });
        watch->start(kEndedLook);
    }

protected:
    // Esc and the close box count as a Cancel click; the window stays.
    void reject() override { MarkCancel(); }
    void closeEvent(QCloseEvent* e) override {
        MarkCancel();
        e->ignore();
    }

private:
    void MarkCancel() { std::atomic_ref<int32_t>(m_context->m_nCancel).store(-1); }

    static constexpr std::chrono::milliseconds kEndedLook{100};

    PBContext* m_context;
    QProgressBar* m_bar = nullptr;
    QPointer<QWidget> m_owner;
    bool m_ownerDisabled = false;
    std::shared_ptr<const std::atomic<bool>> m_ended;
};

class QtProgressWindow : public ProgressWindow {
public:
    explicit QtProgressWindow(std::shared_ptr<std::atomic<bool>> ended)
        : m_ended(std::move(ended)), m_onGui(OnGuiThread()) {}
    ~QtProgressWindow() override { Close(); }
    void Show(ProgressDialog* dialog) { m_dialog = dialog; }

    void SetControlValue(int controlId, int value) override {
        if (controlId != kProgressBarId || value == m_lastValue) return;
        m_lastValue = value;
        QPointer<ProgressDialog> dialog = m_dialog;
        if (m_onGui) {
            if (dialog) dialog->SetValue(value);
            return;
        }
        // A worker's post takes memory. Without it the bar waits for the next value: a
        // progress report is no reason to end a run.
        try {
            PostToGui([dialog, value] {
                if (dialog) dialog->SetValue(value);
            });
        } catch (...) {
            m_lastValue = -1;
        }
    }
    void PumpEvents() override {
        if (m_onGui) QCoreApplication::processEvents();
    }
    int AskAbort() override {
        QPointer<ProgressDialog> dialog = m_dialog;
        return CallOnGui<int>(
            [dialog] {
                return AskOnGui(dialog, msg::kAskAbort, msg::kCaptionAbort, MbButtons::YesNo, MbIcon::Warning);
            },
            IDYES);
    }
    void ShowNormalEnd() override {
        QPointer<ProgressDialog> dialog = m_dialog;
        CallOnGui<int>(
            [dialog] {
                // The window closes only after OK: the message stands beside it.
                return AskOnGui(dialog, msg::kNormalEnd, msg::kCaptionEnd, MbButtons::Ok, MbIcon::Information,
                                dialog.data());
            },
            IDOK);
    }
    // The window goes on the GUI thread only: once the program shuts down it is left to
    // go with the program. Closing throws nothing: where the call to close it finds no
    // memory, the window sees that its run has ended and goes by itself.
    void Close() override {
        if (m_closed) return;
        m_closed = true;
        m_ended->store(true, std::memory_order_release);
        try {
            QPointer<ProgressDialog> dialog = m_dialog;
            if (m_onGui) {
                Remove(dialog);
                return;
            }
            CallOnGui<int>(
                [dialog] {
                    Remove(dialog);
                    return 0;
                },
                0);
        } catch (...) {
        }
    }

private:
    static void Remove(const QPointer<ProgressDialog>& dialog) {
        if (!dialog) return;
        dialog->EnableOwner();
        delete dialog.data();
    }

    QPointer<ProgressDialog> m_dialog;
    std::shared_ptr<std::atomic<bool>> m_ended;
    bool m_onGui;
    bool m_closed = false;
    int m_lastValue = -1;
};

class QtFrontEnd : public GuiFrontEnd {
public:
    std::unique_ptr<ProgressWindow> CreateProgressWindow(const ProgressWindowSetup& setup,
                                                         bool& parentDisabled) override {
        const bool onGui = OnGuiThread();
        struct Made {
            ProgressDialog* dialog = nullptr;
            bool disabled = false;
        };
        QWidget* parent = static_cast<QWidget*>(setup.parent);
        auto ended = std::make_shared<std::atomic<bool>>(false);
        // Made first: a window on the screen has something that closes it.
        auto window = std::make_unique<QtProgressWindow>(ended);
        const Made made = CallOnGui<Made>(
            [setup, parent, onGui, ended] {
                Made m;
                // The owner is disabled, not made the Qt parent: a disabled parent would
                // disable its child windows too.
                m.dialog = new ProgressDialog(setup, nullptr);
                m.dialog->GoWhenEnded(ended);
                // On the GUI thread the pumping of each column must not let another
                // command start; from a worker the program stays usable.
                if (onGui) m.dialog->setWindowModality(Qt::ApplicationModal);
                // Centred on the program's window; with none, on the screen.
                if (ProgramWindow()) {
                    CentreWhenShown(m.dialog);
                } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
                    QRect r = m.dialog->frameGeometry();
                    r.moveCenter(screen->availableGeometry().center());
                    m.dialog->move(r.topLeft());
                }
                if (parent && parent->isEnabled()) {
                    parent->setEnabled(false);
                    m.disabled = true;
                }
                m.dialog->SetOwner(parent, m.disabled);
                m.dialog->show();
                return m;
            },
            Made{});
        if (!made.dialog) return nullptr;
        parentDisabled = made.disabled;
        window->Show(made.dialog);
        return window;
    }

    int MessageBox(const std::string& text, const std::string& caption, MbButtons buttons, MbIcon icon) override {
        return CallOnGui<int>([=] { return AskOnGui(nullptr, text, caption, buttons, icon); }, DefaultAnswer(buttons));
    }
};

}  // namespace

GuiFrontEnd* GuiFrontEnd::Active() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    static QtFrontEnd frontEnd;
    return &frontEnd;
}

}  // namespace wv::solv
