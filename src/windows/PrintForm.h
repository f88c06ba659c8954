#pragma once

#include "printing/PrintJob.h"

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>

class QLabel;
class QPagedPaintDevice;
class QPrinter;
class QPushButton;

namespace folianto {

class Band;
class Globals;
class Prompts;

// The range edit of the print window: a double click adds the current page.
class PrintRangeEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The print window ("Drucken"): which screen pages to print, how many that
// are, the printer and layout set-up, and printing to the printer or into a
// PDF file (also when no printer is installed). Printing runs sheet by sheet
// with a progress window whose "Abbrechen" stops after the current sheet.
class PrintForm : public QDialog
{
    Q_OBJECT
public:
    PrintForm(Band& band, Globals& globals, Prompts& prompts, std::function<int()> currentPage,
        QWidget* parent = nullptr);
    ~PrintForm() override;

    PrintRangeEdit* RangeEdit() const { return m_range; }
    QLabel* CountLabel() const { return m_count; }
    QPrinter& Printer() { return *m_printer; }

    void AddCurrentPage();
    void SetupPrinter();
    // The layout window, modal; OK stores the values in the settings.
    void SetupLayout();
    void PrintToPrinter();
    void SaveAsPdf();
    // Prints into a PDF file without asking for its name.
    bool SavePdfTo(const QString& fileName);

    // Where the layout window is shown (tests take it from here before it runs).
    std::function<void(QDialog&)> OnLayoutWindow;
    // Asks for the PDF file; empty: cancelled.
    std::function<QString()> ChoosePdfFile;

private:
    void updateCount();
    // Runs the job on a started device; false when refused, failed or cancelled.
    enum class Outcome { Done, Refused, Failed, Cancelled };
    Outcome runJob(QPagedPaintDevice& device);

    Band& m_band;
    Globals& m_globals;
    Prompts& m_prompts;
    std::function<int()> m_currentPage;
    std::unique_ptr<QPrinter> m_printer;
    PrintRangeEdit* m_range = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_pdf = nullptr;
    bool m_running = false;
};

}
