// Desktop services of the toolbox; the units of this library live beside this file.
namespace toolbox {
}
