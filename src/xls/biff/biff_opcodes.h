#pragma once

#include <cstdint>

// Record types of the BIFF streams that the reader looks at. A name with a
// version suffix is the older layout of a record that later versions kept
// under another number.
namespace sorvanek::xls::opcode {

// Substream structure
inline constexpr std::uint16_t kBof2 = 0x0009;
inline constexpr std::uint16_t kBof3 = 0x0209;
inline constexpr std::uint16_t kBof4 = 0x0409;
inline constexpr std::uint16_t kBof = 0x0809;  // BIFF5 and BIFF8
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kContinue = 0x003C;

// Workbook globals
inline constexpr std::uint16_t kFilePass = 0x002F;
inline constexpr std::uint16_t kCodePage = 0x0042;
inline constexpr std::uint16_t kDateMode = 0x0022;
inline constexpr std::uint16_t kFormat2 = 0x001E;  // BIFF2 and BIFF3
inline constexpr std::uint16_t kFormat = 0x041E;   // BIFF4 to BIFF8
inline constexpr std::uint16_t kXf2 = 0x0043;
inline constexpr std::uint16_t kXf3 = 0x0243;
inline constexpr std::uint16_t kXf4 = 0x0443;
inline constexpr std::uint16_t kXf = 0x00E0;  // BIFF5 and BIFF8
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kSheetHeader4 = 0x008F;  // BIFF4 workbooks: name of the sheet that follows
inline constexpr std::uint16_t kSst = 0x00FC;

// Left unencrypted in an encrypted stream
inline constexpr std::uint16_t kInterfaceHdr = 0x00E1;
inline constexpr std::uint16_t kRrdHead = 0x0138;
inline constexpr std::uint16_t kUsrExcl = 0x0194;
inline constexpr std::uint16_t kFileLock = 0x0195;
inline constexpr std::uint16_t kRrdInfo = 0x0196;

// Worksheets
inline constexpr std::uint16_t kWsBool = 0x0081;
inline constexpr std::uint16_t kIxfe2 = 0x0044;  // BIFF2: XF index of the next cell beyond 62
inline constexpr std::uint16_t kBlank2 = 0x0001;
inline constexpr std::uint16_t kBlank = 0x0201;
inline constexpr std::uint16_t kMulBlank = 0x00BE;
inline constexpr std::uint16_t kInteger2 = 0x0002;
inline constexpr std::uint16_t kNumber2 = 0x0003;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kMulRk = 0x00BD;
inline constexpr std::uint16_t kLabel2 = 0x0004;
inline constexpr std::uint16_t kLabel = 0x0204;
inline constexpr std::uint16_t kRString = 0x00D6;
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kBoolErr2 = 0x0005;
inline constexpr std::uint16_t kBoolErr = 0x0205;
inline constexpr std::uint16_t kFormula2 = 0x0006;  // BIFF2, and again BIFF5 and BIFF8
inline constexpr std::uint16_t kFormula3 = 0x0206;
inline constexpr std::uint16_t kFormula4 = 0x0406;
inline constexpr std::uint16_t kString2 = 0x0007;
inline constexpr std::uint16_t kString = 0x0207;
inline constexpr std::uint16_t kSharedFormula = 0x04BC;
inline constexpr std::uint16_t kArray = 0x0221;
inline constexpr std::uint16_t kTable = 0x0236;

}  // namespace sorvanek::xls::opcode
