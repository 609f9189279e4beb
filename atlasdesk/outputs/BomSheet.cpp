#include "atlasdesk/outputs/BomSheet.h"

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define BOM_SHEET_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOM_SHEET_SANITIZED 1
#endif
#endif
#ifdef BOM_SHEET_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "atlasdesk/bom/Workbook.h"

namespace atlasdesk {

namespace {

// The sheet's font; measured on a device of 72 dots to the inch, so lengths come in points.
QFont SheetFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(10);
    return font;
}

QFontMetricsF PointMetrics() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return QFontMetricsF(SheetFont(), &device);
}

// A sheet's default column width (8.43 characters of the default font) in points.
constexpr double cDefaultColumnWidth = 48.0;
constexpr double cCellPadding = 6.0;

// The cell's text as the sheet shows it, made without Qt: it runs in the reading child.
std::string CellText(const FreeXL_CellValue& Value) {
    char number[64];
    switch (Value.type) {
    case FREEXL_CELL_INT:
        std::snprintf(number, sizeof number, "%d", Value.value.int_value);
        return number;
    case FREEXL_CELL_DOUBLE:
        std::snprintf(number, sizeof number, "%.15g", Value.value.double_value);
        return number;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return Value.value.text_value ? Value.value.text_value : "";
    default:
        return std::string();
    }
}

// What the reading child answers first; the cells follow an answer of cSheetRead.
enum : uint8_t { cSheetRead = 0, cNoWorkbook = 1, cNoSheet = 2, cSheetTooLarge = 3 };
// A BOM sheet is small; a header claiming more cells than this is damaged or hostile.
constexpr uint64_t cMostCells = uint64_t(1) << 22;
// How long a workbook may take to read before its reader is given up.
constexpr int cReadMilliseconds = 30000;

bool WriteToParent(int Fd, const void* Data, size_t Size) {
    const char* bytes = static_cast<const char*>(Data);
    while (Size > 0) {
        const ssize_t written = ::write(Fd, bytes, Size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        Size -= static_cast<size_t>(written);
    }
    return true;
}

// A fault in the child is the workbook's, answered by the parent as an unreadable file: the
// child dies quietly, with neither the parent's crash handlers nor a sanitizer's report.
void QuietChild() {
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        ::signal(signal, SIG_DFL);
#ifdef BOM_SHEET_SANITIZED
    static int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(quiet)));
    __sanitizer_set_death_callback(nullptr);
#endif
}

// The child's whole work: the workbook's first sheet, cell by cell (row, column order), each
// as a length and its UTF-8 bytes.
[[noreturn]] void ReadSheetInChild(const char* Path, int Fd) {
    QuietChild();
    const void* handle = nullptr;
    uint8_t answer = cSheetRead;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_open(Path, &handle) != FREEXL_OK)
        answer = cNoWorkbook;
    else if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
             freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        answer = cNoSheet;
    else if (uint64_t(std::min<unsigned int>(rows, 65536)) * columns > cMostCells)
        answer = cSheetTooLarge;
    rows = std::min<unsigned int>(rows, 65536);
    bool ok = WriteToParent(Fd, &answer, 1);
    if (ok && answer == cSheetRead) {
        const uint32_t shape[2] = {rows, columns};
        ok = WriteToParent(Fd, shape, sizeof shape);
        for (unsigned int r = 0; ok && r < rows; ++r)
            for (unsigned short c = 0; ok && c < columns; ++c) {
                FreeXL_CellValue value;
                std::string text;
                if (freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK) text = CellText(value);
                const uint32_t length = static_cast<uint32_t>(text.size());
                ok = WriteToParent(Fd, &length, sizeof length) && WriteToParent(Fd, text.data(), text.size());
            }
    }
    // No clean-up of the process: it ends here, and nothing of the parent's may run in it.
    _exit(ok ? 0 : 1);
}

// Reads everything the child writes, until it closes its end or the deadline passes.
bool ReadChildAnswer(int Fd, QByteArray& Out, const QDeadlineTimer& Deadline) {
    char buffer[65536];
    for (;;) {
        pollfd wait{Fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(std::max<qint64>(0, Deadline.remainingTime())));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t got = ::read(Fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        Out.append(buffer, got);
    }
}

} // namespace

double PointsToMils(double Points) {
    return Points * 1000.0 / 72.0;
}

// FreeXL trusts the lengths a workbook's records give, and a crafted file overruns its
// buffers. So the workbook is read in a child process that hands the cells back through a
// pipe: a child that dies or hangs costs this reader an error, never its memory.
bool TBomSheet::Load(const QString& FileName) {
    const QString suffix = QFileInfo(FileName).suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("xltx"), Qt::CaseInsensitive) == 0)
        return LoadWorkbook(FileName);
    FCells.clear();
    FProblem.clear();
    const auto fail = [&](const QString& Problem) {
        FCells.clear();
        FProblem = Problem.arg(FileName);
        Measure();
        return false;
    };
    const QByteArray path = QFile::encodeName(FileName);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return fail(QStringLiteral("%1 could not be read: no pipe to its reader"));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return fail(QStringLiteral("%1 could not be read: no process for its reader"));
    }
    if (child == 0) {
        ::close(fds[0]);
        ReadSheetInChild(path.constData(), fds[1]);
    }
    ::close(fds[1]);
    QByteArray answer;
    const bool complete = ReadChildAnswer(fds[0], answer, QDeadlineTimer(cReadMilliseconds));
    ::close(fds[0]);
    if (!complete) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    const bool exited = complete && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (answer.isEmpty() || (!exited && uint8_t(answer[0]) == cSheetRead))
        return fail(QStringLiteral("%1 is no spreadsheet that can be read"));
    switch (uint8_t(answer[0])) {
    case cSheetRead:
        break;
    case cNoWorkbook:
        return fail(QStringLiteral("%1 is no spreadsheet that can be read"));
    case cSheetTooLarge:
        return fail(QStringLiteral("%1 has a sheet too large to be read"));
    default:
        return fail(QStringLiteral("%1 has no sheet that can be read"));
    }
    // Cells as the child wrote them; a short answer means the child failed part-way.
    qsizetype at = 1;
    const auto take = [&](void* Into, qsizetype Size) {
        if (answer.size() - at < Size) return false;
        std::memcpy(Into, answer.constData() + at, static_cast<size_t>(Size));
        at += Size;
        return true;
    };
    uint32_t shape[2] = {};
    if (!take(shape, sizeof shape)) return fail(QStringLiteral("%1 is no spreadsheet that can be read"));
    FCells.assign(shape[0], std::vector<QString>(shape[1]));
    for (std::vector<QString>& row : FCells)
        for (QString& cell : row) {
            uint32_t length = 0;
            if (!take(&length, sizeof length) || answer.size() - at < qsizetype(length))
                return fail(QStringLiteral("%1 is no spreadsheet that can be read"));
            cell = QString::fromUtf8(answer.constData() + at, length);
            at += length;
        }
    Measure();
    return true;
}

// The workbook the bill-of-materials report writes: its active sheet's cell texts.
bool TBomSheet::LoadWorkbook(const QString& FileName) {
    std::vector<std::vector<QString>> rows;
    try {
        const std::unique_ptr<TWorkbook> book = TWorkbook::Load(FileName);
        if (book->Sheets.empty()) {
            FCells.clear();
            FProblem = QStringLiteral("%1 holds no sheet").arg(FileName);
            Measure();
            return false;
        }
        const size_t active = book->ActiveSheet >= 0 && size_t(book->ActiveSheet) < book->Sheets.size()
                                  ? size_t(book->ActiveSheet)
                                  : 0;
        const TWorkbookSheet& sheet = *book->Sheets[active];
        const int32_t lastRow = sheet.LastRow(), lastColumn = sheet.LastColumn();
        rows.resize(size_t(lastRow));
        for (int32_t r = 1; r <= lastRow; ++r) {
            rows[size_t(r - 1)].resize(size_t(lastColumn));
            for (int32_t c = 1; c <= lastColumn; ++c)
                rows[size_t(r - 1)][size_t(c - 1)] = sheet.Text(r, c);
        }
    } catch (const Exception& error) {
        FCells.clear();
        FProblem = error.Message();
        Measure();
        return false;
    }
    SetCells(std::move(rows));
    return true;
}

void TBomSheet::SetCells(std::vector<std::vector<QString>> Rows) {
    FCells = std::move(Rows);
    FProblem.clear();
    Measure();
}

void TBomSheet::Measure() {
    FLastRow = FLastColumn = 0;
    for (size_t r = 0; r < FCells.size(); ++r)
        for (size_t c = 0; c < FCells[r].size(); ++c)
            if (!FCells[r][c].isEmpty()) {
                FLastRow = std::max<int32_t>(FLastRow, static_cast<int32_t>(r + 1));
                FLastColumn = std::max<int32_t>(FLastColumn, static_cast<int32_t>(c + 1));
            }
    const QFontMetricsF metrics = PointMetrics();
    FRowHeight = std::ceil(metrics.height() + 3.0);
    FColumnWidths.assign(static_cast<size_t>(FLastColumn), cDefaultColumnWidth);
    for (int32_t r = 1; r <= FLastRow; ++r)
        for (int32_t c = 1; c <= FLastColumn; ++c) {
            const QString text = Cell(r, c);
            if (text.isEmpty()) continue;
            double& width = FColumnWidths[static_cast<size_t>(c - 1)];
            width = std::max(width, std::ceil(metrics.horizontalAdvance(text) + cCellPadding));
        }
}

QString TBomSheet::Cell(int32_t Row, int32_t Column) const {
    if (Row < 1 || Column < 1 || Row > static_cast<int32_t>(FCells.size())) return QString();
    const std::vector<QString>& row = FCells[static_cast<size_t>(Row - 1)];
    return Column <= static_cast<int32_t>(row.size()) ? row[static_cast<size_t>(Column - 1)] : QString();
}

double TBomSheet::ColumnWidthPoints(int32_t Column) const {
    return Column >= 1 && Column <= FLastColumn ? FColumnWidths[static_cast<size_t>(Column - 1)]
                                                : cDefaultColumnWidth;
}

double TBomSheet::RowHeightPoints(int32_t) const {
    return FRowHeight;
}

QPicture TBomSheet::Picture(int32_t Rows, int32_t Columns) const {
    QPicture picture;
    QPainter painter(&picture);
    const double k = cPictureUnitsPerPoint;
    double height = 0, width = 0;
    for (int32_t c = 1; c <= Columns; ++c)
        width += ColumnWidthPoints(c) * k;
    for (int32_t r = 1; r <= Rows; ++r)
        height += RowHeightPoints(r) * k;
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);
    QFont font = SheetFont();
    font.setPixelSize(static_cast<int>(std::lround(10 * k)));
    painter.setFont(font);
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    double y = 0;
    for (int32_t r = 1; r <= Rows; ++r) {
        double x = 0;
        const double h = RowHeightPoints(r) * k;
        for (int32_t c = 1; c <= Columns; ++c) {
            const double w = ColumnWidthPoints(c) * k;
            const QRectF cell(x, y, w, h);
            painter.setPen(QColor(0xC0, 0xC0, 0xC0));
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            painter.drawText(cell.adjusted(3 * k, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, Cell(r, c));
            x += w;
        }
        y += h;
    }
    painter.end();
    picture.setBoundingRect(
        QRect(0, 0, static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))));
    return picture;
}

} // namespace atlasdesk
