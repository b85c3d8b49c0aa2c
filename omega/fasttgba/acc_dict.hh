// The numbering of acceptance marks for fast automata.
#ifndef OMEGA_FASTTGBA_ACC_DICT_HH
#define OMEGA_FASTTGBA_ACC_DICT_HH

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace omega
{
  class fasttgba;

  // Numbers acceptance marks by name: 0, 1, 2, ... in the order of first
  // registration, one numbering for the whole run.  On the fast route the
  // model's process marks are registered first, then the property's.
  class acc_dict
  {
  public:
    acc_dict();
    virtual ~acc_dict();

    acc_dict(const acc_dict&) = delete;
    acc_dict& operator=(const acc_dict&) = delete;

    // The index of the mark called `name`, registering it first if it is
    // new.  `aut` is not recorded (it may be null).
    int register_acc_for_aut(const std::string& name, const fasttgba* aut);
    // The name of mark i.
    std::string get(int i) const;

    size_t size() const;
    bool empty() const;

    // Entry p: the index of the mark of process p, for the processes
    // that have a Büchi location.  Filled by the model-only generator.
    std::vector<int> process_marks_;

  private:
    int next_;
    std::map<std::string, int> marks_;
    std::map<int, std::string> marksback_;
  };
}

#endif
