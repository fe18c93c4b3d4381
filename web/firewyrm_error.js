// A failure of a call through FireWyrm: the plug-in's own failure, whose
// message is its text exactly, or the channel's (a timeout, a host gone).
export class FireWyrmError extends Error {
  constructor(message) {
    super(message);
    this.name = "FireWyrmError";
  }
}
