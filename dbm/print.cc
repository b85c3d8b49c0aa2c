// The text forms of raw bounds, matrices, constraints, zones and federations.
#include "dbm/print.hh"

#include <cstdio>
#include <ostream>
#include <string>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"
#include "dbm/mingraph.hh"

namespace
{
  // These are namespace-scope settings shared by every caller. The prefix is kept as a pointer,
  // not copied, so its string must outlive its use by dbm_cppPrint.
  const char* printPrefix = "";
  bool rubyFormat = false;
  // ANSI escape sequences for bold red and for reset, used to mark entries that differ.
  const char* const RED = "\33[1;31m";
  const char* const NORMAL = "\33[0;0m";

  // Runs f on an output stream over the file, flushed before returning.
  template <typename F> void onFile(FILE* file, F f)
  {
    io::FileStreamBuffer buf(file);
    std::ostream os(&buf);
    f(os);
  }

  // Prints a tab-separated row, wrapping each entry that is unequal to the same position of other
  // in the red and reset sequences.
  void printRow(std::ostream& os, const raw_t* row, const raw_t* other,
                cindex_t dim)
  {
    for (cindex_t j = 0; j < dim; ++j)
      {
        if (j)
          os << '\t';
        bool differs = row[j] != other[j];
        if (differs)
          os << RED;
        dbm_cppPrintRaw(os, row[j]);
        if (differs)
          os << NORMAL;
      }
    os << '\n';
  }
} // namespace

void dbm_setPrintPrefix(const char* prefix)
{
  // A null prefix becomes the empty string, so dbm_getPrintPrefix never returns null.
  printPrefix = prefix ? prefix : "";
}
const char* dbm_getPrintPrefix()
{
  return printPrefix;
}
void dbm_setRubyFormat(int flag)
{
  rubyFormat = flag != 0;
}
bool dbm_getRubyFormat()
{
  return rubyFormat;
}

void dbm_cppPrintBound(std::ostream& os, int32_t bound)
{
  // Only the exact INF and -INF values get names; anything else at or beyond their magnitude
  // prints as illegal.
  if (bound == dbm_INFINITY)
    os << "INF";
  else if (bound == dbm_MINUS_INFINITY)
    os << "-INF";
  else if (bound > -dbm_INFINITY && bound < dbm_INFINITY)
    os << bound;
  else
    os << "illegal";
}

void dbm_cppPrintRaw(std::ostream& os, raw_t raw)
{
  // Prints the strictness first and then the bound, as in <=5 or <INF.
  os << (dbm_rawIsWeak(raw) ? "<=" : "<");
  dbm_cppPrintBound(os, dbm_raw2bound(raw));
}

std::ostream& operator<<(std::ostream& os, const constraint_t& c)
{
  // Prints in the form x1-x2<=3.
  os << 'x' << c.i << "-x" << c.j;
  dbm_cppPrintRaw(os, c.value);
  return os;
}

void dbm_cppPrintRaws(std::ostream& os, const raw_t* raws, size_t n)
{
  os << '[';
  for (size_t k = 0; k < n; ++k)
    {
      if (k)
        os << ' ';
      dbm_cppPrintRaw(os, raws[k]);
    }
  os << ']';
}

void dbm_cppPrintBounds(std::ostream& os, const int32_t* bounds, size_t n)
{
  os << '[';
  for (size_t k = 0; k < n; ++k)
    {
      if (k)
        os << ' ';
      dbm_cppPrintBound(os, bounds[k]);
    }
  os << ']';
}

void dbm_cppPrintConstraints(std::ostream& os, const constraint_t* c, size_t n)
{
  for (size_t k = 0; k < n; ++k)
    {
      if (k)
        os << ' ';
      // Unlike operator<<, the indices go in parentheses, as in (1)-(2)<3, with spaces between
      // constraints and no trailing newline.
      os << '(' << c[k].i << ")-(" << c[k].j << ')';
      dbm_cppPrintRaw(os, c[k].value);
    }
}

void dbm_cppPrint(std::ostream& os, const raw_t* dbm, cindex_t dim)
{
  // Null or an empty matrix prints nothing. Each row starts with the prefix, every entry including
  // the last is followed by a tab, and each row ends with a backslash and a newline.
  if (!dbm || dim == 0)
    return;
  for (cindex_t i = 0; i < dim; ++i)
    {
      os << printPrefix;
      for (cindex_t j = 0; j < dim; ++j)
        {
          dbm_cppPrintRaw(os, dbm[i * dim + j]);
          os << '\t';
        }
      os << "\\\n";
    }
}

void dbm_cppPrintDiff(std::ostream& os, const raw_t* dbm1, const raw_t* dbm2,
                      cindex_t dim)
{
  os << "DBM diff " << dim << 'x' << dim << ":\n";
  if (dim == 0)
    {
      os << '\n';
      return;
    }
  // Prints the first matrix with entries unlike the second's in red, then a blank line, then the
  // second matrix with entries unlike the first's in red.
  for (cindex_t i = 0; i < dim; ++i)
    printRow(os, dbm1 + i * dim, dbm2 + i * dim, dim);
  os << '\n';
  for (cindex_t i = 0; i < dim; ++i)
    printRow(os, dbm2 + i * dim, dbm1 + i * dim, dim);
}

void dbm_cppPrintCloseDiff(std::ostream& os, const raw_t* dbm, cindex_t dim)
{
  // The closure runs on a copy so the caller's matrix stays as it is. The diff then shows what
  // closing changes, and it is printed even when closing finds the zone empty.
  dbm::matrix_scratch_t copy(static_cast<size_t>(dim) * dim);
  base_copyLarge(copy.get(), dbm, static_cast<unsigned long>(dim) * dim);
  if (!dbm_close(copy.get(), dim))
    os << RED << "Warning: empty DBM!" << NORMAL << ' ';
  dbm_cppPrintDiff(os, dbm, copy.get(), dim);
}

void dbm_cppPrintFederation(std::ostream& os, const dbm_node_t* list,
                            cindex_t dim)
{
  os << "{\n";
  // Follows next until null, printing one matrix per node, with blank lines only between matrices.
  for (const dbm_node_t* n = list; n; n = n->next)
    {
      dbm_cppPrint(os, n->matrix(), dim);
      if (n->next)
        os << '\n';
    }
  os << "}\n";
}

void dbm_print(FILE* file, const raw_t* dbm, cindex_t dim)
{
  // Returns before building a stream when the matrix is null.
  if (!dbm)
    return;
  onFile(file, [&](std::ostream& os) { dbm_cppPrint(os, dbm, dim); });
}
void dbm_printDiff(FILE* file, const raw_t* dbm1, const raw_t* dbm2,
                   cindex_t dim)
{
  onFile(file,
         [&](std::ostream& os) { dbm_cppPrintDiff(os, dbm1, dbm2, dim); });
}
void dbm_printCloseDiff(FILE* file, const raw_t* dbm, cindex_t dim)
{
  onFile(file, [&](std::ostream& os) { dbm_cppPrintCloseDiff(os, dbm, dim); });
}
void dbm_printRaw(FILE* file, raw_t raw)
{
  onFile(file, [&](std::ostream& os) { dbm_cppPrintRaw(os, raw); });
}
void dbm_printBound(FILE* file, int32_t bound)
{
  onFile(file, [&](std::ostream& os) { dbm_cppPrintBound(os, bound); });
}
void dbm_printRaws(FILE* file, const raw_t* raws, size_t n)
{
  onFile(file, [&](std::ostream& os) { dbm_cppPrintRaws(os, raws, n); });
}
void dbm_printBounds(FILE* file, const int32_t* bounds, size_t n)
{
  onFile(file, [&](std::ostream& os) { dbm_cppPrintBounds(os, bounds, n); });
}
void dbm_printConstraints(FILE* file, const constraint_t* constraints, size_t n)
{
  onFile(file, [&](std::ostream& os) {
    dbm_cppPrintConstraints(os, constraints, n);
  });
}
void dbm_printFederation(FILE* file, const dbm_node_t* list, cindex_t dim)
{
  onFile(file,
         [&](std::ostream& os) { dbm_cppPrintFederation(os, list, dim); });
}

namespace dbm
{

  std::ostream& operator<<(std::ostream& os, const dbm_t& d)
  {
    // An empty zone prints nothing.
    if (!d.isEmpty())
      dbm_cppPrint(os, d(), d.getDimension());
    return os;
  }

  std::string dbm_t::toString(const ClockAccessor& accessor) const
  {
    // An empty zone reads false, and a zone whose minimal graph is empty after cleaning reads
    // true.
    if (isEmpty())
      return "false";
    const cindex_t dim = dimOfBlock();
    const raw_t* m = (*this)();
    bits_scratch_t bits(base_bitWords(dim * dim));
    uint32_t n = dbm_analyzeForMinDBM(m, dim, bits.get());
    n = dbm_cleanBitMatrix(m, dim, bits.get(), n);
    if (n == 0)
      return "true";
    std::string out = "(";
    bool first = true;
    char buf[32];
    // Set bits are read row-major, and the scan stops once n, the count of constraints still to
    // print, reaches zero.
    for (cindex_t i = 0; i < dim && n > 0; ++i)
      for (cindex_t j = 0; j < dim && n > 0; ++j)
        {
          if (!base_readBit(bits.get(), i * dim + j))
            continue;
          const raw_t ij = m[i * dim + j], ji = m[j * dim + i];
          const int32_t c = dbm_raw2bound(ij);
          const char* op = dbm_rawIsWeak(ij) ? "<=" : "<";
          // Entries (i, j) and (j, i) that sum to <=0 fix x_i - x_j. The mirror bit is then
          // cleared and counted so the pair prints once; for example, x1-x2 <= 3 and x2-x1 <= -3
          // give x1-x2==3.
          const bool equality = ji < dbm_LS_INFINITY
                                && dbm_addFiniteFinite(ij, ji) == dbm_LE_ZERO;
          if (equality && base_readBit(bits.get(), j * dim + i))
            {
              base_clearBit(bits.get(), j * dim + i);
              --n;
            }
          std::string text;
          if (i >= 1 && !equality)
            {
              // A row i >= 1 that is not an equality: column 0 gives x<=5, a zero bound between
              // clocks gives x<y or x<=y, and anything else gives x-y<3.
              if (j == 0)
                {
                  std::snprintf(buf, sizeof buf, "%s%d", op, c);
                  text = accessor.getClockName(i) + buf;
                }
              else if (ij == dbm_LS_ZERO || ij == dbm_LE_ZERO)
                {
                  text
                    = accessor.getClockName(i) + op + accessor.getClockName(j);
                }
              else
                {
                  std::snprintf(buf, sizeof buf, "%s%d", op, c);
                  text = accessor.getClockName(i) + "-"
                         + accessor.getClockName(j) + buf;
                }
            }
          else if (i >= 1)
            {
              // An equality from a clock row prints as x==y at zero between clocks, and otherwise
              // as x==5 or x-y==3.
              if (j >= 1 && ij == dbm_LE_ZERO)
                {
                  text = accessor.getClockName(i)
                         + "==" + accessor.getClockName(j);
                }
              else
                {
                  text = accessor.getClockName(i);
                  if (j >= 1)
                    text += "-" + accessor.getClockName(j);
                  std::snprintf(buf, sizeof buf, "==%d", c);
                  text += buf;
                }
            }
          else if (!equality)
            {
              // Row 0 bounds -x_j, so the bound is negated to print a lower bound; <=-3, for
              // example, gives 3<=x.
              std::snprintf(buf, sizeof buf, "%d%s", -c, op);
              text = buf + accessor.getClockName(j);
            }
          else
            {
              // An equality from row 0 fixes the clock's value, as in x==3.
              std::snprintf(buf, sizeof buf, "==%d", -c);
              text = accessor.getClockName(j) + buf;
            }
          // Constraints are joined by && and the whole text is wrapped in parentheses.
          out += first ? "" : " && ";
          out += text;
          first = false;
          --n;
        }
    return out + ")";
  }

} // namespace dbm
