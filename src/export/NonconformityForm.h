#pragma once

namespace xlsx {
class Workbook;
struct PageSetup;
} // namespace xlsx

// The cell map of the plant's nonconformity report form: named styles,
// column widths, row heights, merged ranges, formats and texts (no logo).
class NonconformityForm final
{
public:
    static constexpr int Rows = 52;
    static constexpr int Columns = 7;
    static void fill(xlsx::Workbook &book);
    // How the form prints (also used for the filled-in form).
    static xlsx::PageSetup pageSetup();
};
