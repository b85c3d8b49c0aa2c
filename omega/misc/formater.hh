// Format texts in which %c is replaced by what a registered printable
// prints for the character c.
#ifndef OMEGA_MISC_FORMATER_HH
#define OMEGA_MISC_FORMATER_HH

#include <iostream>
#include <vector>

namespace omega
{
  class printable
  {
  public:
    virtual ~printable() = default;
    // `pos` points at the directive character inside the format text.
    virtual void print(std::ostream& os, const char* pos) const = 0;
  };

  // Prints a single '%'.
  class printable_percent : public printable
  {
  public:
    void print(std::ostream& os, const char*) const override;
  };

  // Prints the directive as written, for unregistered directives.
  class printable_id : public printable
  {
  public:
    void print(std::ostream& os, const char* pos) const override;
  };

  class formater
  {
  public:
    formater();
    virtual ~formater() = default;
    formater(const formater&) = delete;
    formater& operator=(const formater&) = delete;

    // Marks every directive used by fmt; earlier marks stay.
    void prime(const char* fmt);
    bool uses(char c) const;
    // Sets flags[c] for each %c of fmt.
    void scan(const char* fmt, std::vector<bool>& flags) const;

    void bind(char c, const printable* p);
    void set_stream(std::ostream& os);

    std::ostream& format(const char* fmt);
    std::ostream& format(std::ostream& os, const char* fmt);

  private:
    static unsigned char code(char c) { return static_cast<unsigned char>(c); }

    printable_id id_;
    printable_percent percent_;
    std::vector<bool> has_;
    std::vector<const printable*> call_;
    std::ostream* output_;
  };
}

#endif
