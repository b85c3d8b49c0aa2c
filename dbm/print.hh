// Text forms of raw bounds, matrices, constraints, zones and federations,
// for debugging.  Each printer writes to an output stream (cppPrint forms)
// or to a stdio file (print forms).
#ifndef TMC_DBM_PRINT_HH
#define TMC_DBM_PRINT_HH

#include <cstdio>
#include <iosfwd>
#include <streambuf>

#include "dbm/constraints.hh"

namespace io
{
  // An unbuffered stream buffer over a stdio file; flushes it when destroyed.
  class FileStreamBuffer : public std::streambuf
  {
  public:
    explicit FileStreamBuffer(FILE* file)
      : file_(file)
    {
    }
    ~FileStreamBuffer() override { std::fflush(file_); }

  protected:
    int_type overflow(int_type c) override { return std::fputc(c, file_); }

  private:
    FILE* file_;
  };
} // namespace io

// A node of a singly linked list of matrices: the link, then the matrix.
struct dbm_node_t
{
  const dbm_node_t* next;
  const raw_t* matrix() const
  {
    return reinterpret_cast<const raw_t*>(this + 1);
  }
};

// Text written before every matrix row (null: none).
void dbm_setPrintPrefix(const char* prefix);
const char* dbm_getPrintPrefix();
// Alternative layout of federations.
void dbm_setRubyFormat(int flag);
bool dbm_getRubyFormat();

void dbm_cppPrintBound(std::ostream& os, int32_t bound);
void dbm_cppPrintRaw(std::ostream& os, raw_t raw);
std::ostream& operator<<(std::ostream& os, const constraint_t& c);
void dbm_cppPrintRaws(std::ostream& os, const raw_t* raws, size_t n);
void dbm_cppPrintBounds(std::ostream& os, const int32_t* bounds, size_t n);
void dbm_cppPrintConstraints(std::ostream& os, const constraint_t* constraints,
                             size_t n);
void dbm_cppPrint(std::ostream& os, const raw_t* dbm, cindex_t dim);
void dbm_cppPrintDiff(std::ostream& os, const raw_t* dbm1, const raw_t* dbm2,
                      cindex_t dim);
void dbm_cppPrintCloseDiff(std::ostream& os, const raw_t* dbm, cindex_t dim);
void dbm_cppPrintFederation(std::ostream& os, const dbm_node_t* list,
                            cindex_t dim);

void dbm_print(FILE* file, const raw_t* dbm, cindex_t dim);
void dbm_printDiff(FILE* file, const raw_t* dbm1, const raw_t* dbm2,
                   cindex_t dim);
void dbm_printCloseDiff(FILE* file, const raw_t* dbm, cindex_t dim);
void dbm_printRaw(FILE* file, raw_t raw);
void dbm_printBound(FILE* file, int32_t bound);
void dbm_printRaws(FILE* file, const raw_t* raws, size_t n);
void dbm_printBounds(FILE* file, const int32_t* bounds, size_t n);
void dbm_printConstraints(FILE* file, const constraint_t* constraints,
                          size_t n);
void dbm_printFederation(FILE* file, const dbm_node_t* list, cindex_t dim);

#endif
