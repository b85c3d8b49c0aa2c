// Symbols, frames (scopes) and closed integer intervals.
#include "nta/symbols.hh"

#include <map>
#include <vector>

using namespace NTA;

// Shared by every symbol_t handle to one symbol; count is the number of those handles. The frame
// pointer is not counted, because a frame's list holds handles to its symbols, and counting both
// ways would keep both alive.
struct symbol_t::symbol_data
{
  int32_t count;
  frame_data* frame; // not counted
  type_t type;
  void* user; // owned elsewhere
  std::string name;
  symbol_data* nextDoomed = nullptr; // see release
};

namespace NTA
{
  struct frame_data
  {
    int32_t count;
    bool hasParent;
    frame_data* parent; // not counted
    std::vector<symbol_t> symbols;
    std::map<std::string, int32_t> index;
  };
}

// The new record starts at a count of 1, for the handle being built.
symbol_t::symbol_t(frame_data* frame, type_t type, std::string name, void* user)
  : data(new symbol_data{1, frame, std::move(type), user, std::move(name)})
{
}

symbol_t::symbol_t(const symbol_t& s)
  : data(s.data)
{
  // Copying a null handle counts nothing.
  if (data)
    data->count++;
}

void symbol_t::release()
{
  // A symbol's type may hold expressions that name other symbols (a
  // parameter's range that calls a function declared before it), whose
  // types may hold more: deleting one record inside another would nest as
  // deep as such a chain.  The records whose last handle goes while one is
  // deleted on this thread wait instead, chained without allocating.
  thread_local symbol_data* doomed = nullptr;
  thread_local bool deleting = false;
  symbol_data* d = data;
  data = nullptr;
  // The handle is cleared first, so it is null whatever happens next; only the release of the last
  // handle goes further.
  if (d == nullptr || --d->count != 0)
    return;
  d->nextDoomed = doomed;
  doomed = d;
  if (deleting)
    return;
  deleting = true;
  // Deletes the newest chained record first: if deleting A drops the last handle of B, B's release
  // chains B and returns, and this loop deletes B next.
  while (doomed != nullptr)
    {
      symbol_data* next = doomed;
      doomed = next->nextDoomed;
      delete next;
    }
  deleting = false;
}

symbol_t& symbol_t::operator=(const symbol_t& s)
{
  // The source is counted before this handle is released, so assigning a handle to itself never
  // frees the record.
  if (s.data)
    s.data->count++;
  release();
  data = s.data;
  return *this;
}

symbol_t& symbol_t::operator=(symbol_t&& s) noexcept
{
  // The moved-from handle is left null.
  if (this != &s)
    {
      release();
      data = s.data;
      s.data = nullptr;
    }
  return *this;
}

frame_t symbol_t::getFrame()
{
  return frame_t(data->frame);
}

type_t symbol_t::getType() const
{
  return data->type;
}

void symbol_t::setType(type_t type)
{
  data->type = std::move(type);
}

void* symbol_t::getData()
{
  return data->user;
}

const void* symbol_t::getData() const
{
  return data->user;
}

void symbol_t::setData(void* user)
{
  data->user = user;
}

std::string symbol_t::getName() const
{
  return data->name;
}

// Counts the raw pointer, so getFrame and getParent turn uncounted pointers into counted handles.
frame_t::frame_t(frame_data* d)
  : data(d)
{
  if (data)
    data->count++;
}

frame_t::frame_t(const frame_t& f)
  : data(f.data)
{
  if (data)
    data->count++;
}

void frame_t::release()
{
  if (data && --data->count == 0)
    delete data;
  data = nullptr;
}

frame_t& frame_t::operator=(const frame_t& f)
{
  if (f.data)
    f.data->count++;
  release();
  data = f.data;
  return *this;
}

frame_t& frame_t::operator=(frame_t&& f) noexcept
{
  if (this != &f)
    {
      release();
      data = f.data;
      f.data = nullptr;
    }
  return *this;
}

uint32_t frame_t::getSize() const
{
  return static_cast<uint32_t>(data->symbols.size());
}

symbol_t frame_t::getSymbol(int32_t n)
{
  return data->symbols[n];
}

symbol_t frame_t::operator[](int32_t n)
{
  return data->symbols[n];
}

const symbol_t frame_t::operator[](int32_t n) const
{
  return data->symbols[n];
}

bool frame_t::hasParent() const
{
  return data->hasParent;
}

frame_t frame_t::getParent()
{
  // A root frame has no parent, and asking it for one throws.
  if (!data->hasParent)
    throw NoParentException();
  return frame_t(data->parent);
}

int32_t frame_t::getIndexOf(std::string name) const
{
  auto it = data->index.find(name);
  return it == data->index.end() ? -1 : it->second;
}

bool frame_t::resolve(std::string name, symbol_t& out)
{
  // Searches the innermost scope first and then outwards, so an inner name hides an outer one; out
  // is left as it was when nothing matches.
  for (frame_data* f = data; f != nullptr;
       f = f->hasParent ? f->parent : nullptr)
    {
      auto it = f->index.find(name);
      if (it != f->index.end())
        {
          out = f->symbols[it->second];
          return true;
        }
    }
  return false;
}

symbol_t frame_t::addSymbol(std::string name, type_t type, void* user)
{
  // The new symbol records this frame as its own.
  symbol_t s(data, std::move(type), name, user);
  add(s);
  return s;
}

void frame_t::add(symbol_t symbol)
{
  std::string name = symbol.getName();
  data->symbols.push_back(std::move(symbol));
  // A name added twice points the index at the newest symbol; the older one stays in the list,
  // reachable by position only. Unnamed symbols are not indexed.
  if (!name.empty())
    data->index[name] = static_cast<int32_t>(data->symbols.size() - 1);
}

void frame_t::add(frame_t frame)
{
  // Copy the list first: a frame may be merged into itself.
  std::vector<symbol_t> symbols = frame.data->symbols;
  // The handles are shared rather than made into new symbols, so each symbol keeps the frame it
  // was made in.
  for (symbol_t& s: symbols)
    add(s);
}

frame_t frame_t::createFrame()
{
  frame_t f;
  // The count of 1 is for the returned handle; with no parent, getParent throws for this frame.
  f.data = new frame_data{1, false, nullptr, {}, {}};
  return f;
}

frame_t frame_t::createFrame(const frame_t& parent)
{
  frame_t f;
  f.data = new frame_data{1, true, parent.data, {}, {}};
  return f;
}
