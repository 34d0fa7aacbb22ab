import { DEVICE_IDENTITY_MESSAGE } from './syncTexts';

/** The device id and app version read at start-up; sign-in and every push send them. */
export class DeviceInfo {
  id = '';
  version = '';

  constructor(private readonly readId: () => Promise<string>) {}

  /** The device id, read again when start-up could not read it. */
  async ensureId(): Promise<string> {
    if (this.id !== '') return this.id;
    try {
      const id = await this.readId();
      if (typeof id === 'string' && id !== '') this.id = id;
    } catch {
      // Reported below, with the engine's own wording.
    }
    if (this.id === '') throw new Error(DEVICE_IDENTITY_MESSAGE);
    return this.id;
  }
}
